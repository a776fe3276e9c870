#include "app/SetupFlow.h"

#include "model/HotKeyChord.h"
#include "model/PlatformText.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace varnel {

namespace {

// In the order of the zone page's options: choose and selectedIndex use a position here as the
// option index, so both lists have to change together.
const std::array<QString, 4> spans{QStringLiteral("full"), QStringLiteral("top"), QStringLiteral("bottom"),
                                   QStringLiteral("ends")};

// Goes before "the left edge" in the closing sentence: "top" gives "the top of the left edge",
// while "full" and unknown spans add nothing.
QString spanPart(const QString &span)
{
    if (span == QLatin1String("top"))
        return QStringLiteral("the top of ");
    if (span == QLatin1String("bottom"))
        return QStringLiteral("the bottom of ");
    if (span == QLatin1String("ends"))
        return QStringLiteral("either end of ");
    return {};
}

} // namespace

// The hover page is in both lists at the same position, so changing the answer there does not move
// the page being shown.
QList<SetupStep> SetupFlow::sequence(bool hover)
{
    if (hover)
        return {SetupStep::side, SetupStep::hover, SetupStep::zone, SetupStep::login};
    return {SetupStep::side, SetupStep::hover, SetupStep::login};
}

QString SetupFlow::edgeName() const
{
    return m_choices.edge == Edge::left ? QStringLiteral("left") : QStringLiteral("right");
}

QString SetupFlow::hotKeyText() const
{
    const std::optional<HotKeyChord> chord = HotKeyChord::parse(m_choices.hotKey);
    return chord ? chord->spelled() : m_choices.hotKey;
}

QString SetupFlow::counter() const
{
    const QList<SetupStep> pages = sequence();
    const qsizetype at = pages.indexOf(m_step);
    // The position counts from 0: with hover on, zone is at 2 and reads "Step 3 of 4"; with it
    // off, login is at 2 and reads "Step 3 of 3".
    if (at < 0)
        return QStringLiteral("Done");
    return QStringLiteral("Step %1 of %2").arg(at + 1).arg(pages.size());
}

QString SetupFlow::title() const
{
    switch (m_step) {
    case SetupStep::side:
        return QStringLiteral("Which side of the screen should your notes open from?");
    case SetupStep::hover:
        return QStringLiteral("Open the panel when the cursor rests at the ") + edgeName() +
               QStringLiteral(" edge?");
    case SetupStep::zone:
        return QStringLiteral("Which part of the ") + edgeName() + QStringLiteral(" edge?");
    case SetupStep::login:
        return QStringLiteral("Open Varnel when you log in?");
    case SetupStep::done:
        return QStringLiteral("You're all set");
    }
    return {};
}

QString SetupFlow::detail() const
{
    const QString key = hotKeyText();
    switch (m_step) {
    case SetupStep::side:
        return QStringLiteral("The panel slides in from this edge.");
    case SetupStep::hover:
        if (m_choices.hover)
            return key + QStringLiteral(" shows or hides it either way. Click the shortcut to change it.");
        return QStringLiteral("Press ") + key + QStringLiteral(" to show or hide it at the ") + edgeName() +
               QStringLiteral(" edge. Click the shortcut to pick one you can press with one hand.");
    case SetupStep::zone:
        return QStringLiteral("A shorter part stops the panel opening when you leave the cursor at the edge "
                              "while you work.");
    case SetupStep::login:
        return PlatformText::text(u"setup.login.detail");
    case SetupStep::done: {
        QString text = QStringLiteral("Press ") + key + QStringLiteral(" to show or hide your notes.");
        if (m_choices.hover)
            text += QStringLiteral(" Or rest the cursor at ") + spanPart(m_choices.span) +
                    QStringLiteral("the ") + edgeName() + QStringLiteral(" edge of the screen.");
        return text + QStringLiteral("\n\nYou can change any of this in Settings.");
    }
    }
    return {};
}

QStringList SetupFlow::options() const
{
    switch (m_step) {
    case SetupStep::side:
        return {QStringLiteral("Left"), QStringLiteral("Right")};
    case SetupStep::hover:
        return {QStringLiteral("Yes"), QStringLiteral("No \u2014 I'll use the hotkey")};
    case SetupStep::zone:
        return {QStringLiteral("The whole edge"), QStringLiteral("The top end"),
                QStringLiteral("The bottom end"), QStringLiteral("Both ends")};
    case SetupStep::login:
        return {QStringLiteral("Yes"), QStringLiteral("No")};
    case SetupStep::done:
        return {};
    }
    return {};
}

int SetupFlow::selectedIndex() const
{
    switch (m_step) {
    case SetupStep::side:
        return m_choices.edge == Edge::left ? 0 : 1;
    case SetupStep::hover:
        return m_choices.hover ? 0 : 1;
    case SetupStep::zone: {
        const auto found = std::find(spans.begin(), spans.end(), m_choices.span);
        // A span that is not in the list selects the first option; the stored value stays as it is
        // until choose replaces it.
        return found == spans.end() ? 0 : int(found - spans.begin());
    }
    case SetupStep::login:
        return m_choices.launchAtLogin ? 0 : 1;
    case SetupStep::done:
        return -1;
    }
    return -1;
}

std::optional<QString> SetupFlow::diagramSpan() const
{
    if (m_step == SetupStep::hover)
        return QStringLiteral("full");
    if (m_step == SetupStep::zone)
        return m_choices.span;
    return std::nullopt;
}

QString SetupFlow::nextTitle() const
{
    return m_step == SetupStep::done ? QStringLiteral("Try It Now") : QStringLiteral("Continue");
}

bool SetupFlow::choose(int index)
{
    switch (m_step) {
    case SetupStep::side:
        // On the pages with two options 0 is the first, and every other index, negative ones
        // included, counts as the second.
        m_choices.edge = index == 0 ? Edge::left : Edge::right;
        return true;
    case SetupStep::hover:
        m_choices.hover = index == 0;
        return true;
    case SetupStep::zone:
        // An index out of range takes the nearest end: -1 gives "full" and 9 gives "ends".
        m_choices.span = spans[std::clamp(index, 0, int(spans.size()) - 1)];
        return true;
    case SetupStep::login:
        m_choices.launchAtLogin = index == 0;
        return true;
    case SetupStep::done:
        return false;
    }
    return false;
}

void SetupFlow::next()
{
    if (m_step == SetupStep::done)
        return;
    const QList<SetupStep> pages = sequence();
    const qsizetype at = pages.indexOf(m_step);
    // With hover off, next goes from hover at 1 to login at 2; from there at + 1 is 3, the size,
    // so the step becomes done.
    m_step = at < 0 || at + 1 >= pages.size() ? SetupStep::done : pages[at + 1];
}

void SetupFlow::back()
{
    const QList<SetupStep> pages = sequence();
    if (m_step == SetupStep::done) {
        m_step = pages.last();
        return;
    }
    // indexOf gives -1 for a page off the sequence and 0 for the first; neither moves.
    const qsizetype at = pages.indexOf(m_step);
    if (at > 0)
        m_step = pages[at - 1];
}

std::optional<SetupFlow::Action> SetupFlow::parse(const QString &command)
{
    if (command == QLatin1String("next"))
        return Action{Action::Kind::next};
    if (command == QLatin1String("back"))
        return Action{Action::Kind::back};
    if (command == QLatin1String("skip"))
        return Action{Action::Kind::skip};
    const QLatin1String choose("choose:");
    if (!command.startsWith(choose))
        return std::nullopt;
    // Digits with an optional sign and nothing else; a number too large for an int is
    // no number.
    static const QRegularExpression integer(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    // "choose:2" leaves "2", and "choose:" leaves nothing, which the pattern refuses because it
    // wants at least one digit.
    const QString rest = command.mid(choose.size());
    if (!integer.match(rest).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int index = rest.toInt(&ok, 10);
    // "choose:99999999999" passes the pattern but overflows an int, so toInt clears ok.
    if (!ok)
        return std::nullopt;
    return Action{Action::Kind::choose, index};
}

} // namespace varnel
