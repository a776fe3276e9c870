#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

namespace varnel {

class NoteSaver;
class NoteSheet;

// What the panel's keys change inside the focused note, or in how every note reads: the
// timestamp typed at the caret, the checkbox of the caret's line, the font size.
class NoteEdits : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // The sheet and the saver must outlive the part.
    NoteEdits(NoteSheet *sheet, const NoteSaver *saver, Clock now, QObject *parent = nullptr);

    // The current date and time into the focused note, as if typed.
    void insertTimestamp();
    // Clamped to 8...48; kept for this run when config.json cannot take it.
    void setFontSize(double size);
    void toggleCheckbox();

signals:
    // To be spoken by the desktop's screen reader.
    void announcementRequested(const QString &text);

private:
    NoteSheet *m_sheet;
    const NoteSaver *m_saver;
    Clock m_now;
};

} // namespace varnel
