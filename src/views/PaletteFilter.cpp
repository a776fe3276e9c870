#include "views/PaletteFilter.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace varnel {

QString PaletteFilter::trimmedQuery(const QString &typed)
{
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = typed.size();
    while (begin < end && blank(typed[begin]))
        ++begin;
    while (end > begin && blank(typed[end - 1]))
        --end;
    return typed.sliced(begin, end - begin);
}

QString PaletteFilter::typedTitle(const QString &title, const QString &query)
{
    // Characters as the user sees them: an emoji or an accented letter is one.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, query);
    qsizetype end = 0;
    for (qsizetype n = 0; n < quotedLength && end < query.size(); ++n) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    // A row is one line: a pasted paragraph shows its line breaks as spaces (a CR LF is
    // one character here, so one space).
    QString quoted = query.first(end);
    quoted.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &c : quoted) {
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return title + QStringLiteral(" \u201C") + quoted + QStringLiteral("\u2026\u201D");
}

std::vector<PaletteItem> PaletteFilter::items(const QString &typed, const QList<NoteEntry> &notes,
                                              std::vector<PaletteCommand> commands,
                                              const PaletteContext &context)
{
    const QString query = trimmedQuery(typed);
    const QString lowered = query.toLower();
    std::vector<PaletteItem> out;

    for (const NoteEntry &note : notes) {
        // At this point out holds only notes, so its size counts the matches and not the notes
        // looked at.
        if (qsizetype(out.size()) == maximumNotes)
            break;
        if (lowered.isEmpty() || note.title.toLower().contains(lowered))
            out.push_back({PaletteItem::Kind::note, note.id, note.title, {}, false});
    }

    // The list came in by value, so sorting leaves the caller's copy alone. Commands with equal
    // order numbers keep the order they came in.
    std::stable_sort(commands.begin(), commands.end(), [](const PaletteCommand &a, const PaletteCommand &b) {
        return a.offer.order < b.offer.order;
    });
    // Points into commands, which must not be reordered or resized between here and the last row.
    const PaletteCommand *typedCommand = nullptr;
    for (const PaletteCommand &command : commands) {
        if (command.offer.role == PaletteOffer::Role::typedText) {
            if (!typedCommand)
                typedCommand = &command;
            continue;
        }
        if (command.offer.role == PaletteOffer::Role::whileNotTyping && !query.isEmpty())
            continue;
        const std::optional<QString> title = command.offer.titleFor(context);
        if (!title || !(lowered.isEmpty() || title->toLower().contains(lowered)))
            continue;
        out.push_back({PaletteItem::Kind::command, command.id, *title, command.shortcut, false});
    }
    if (typedCommand && !query.isEmpty())
        out.push_back({PaletteItem::Kind::command, typedCommand->id,
                       typedTitle(typedCommand->offer.title, query), typedCommand->shortcut, true});
    return out;
}

} // namespace varnel
