#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace varnel {

class PreviewView;
class Workspace;

// What a link clicked in the preview opens: web and mail addresses and files, handed to
// the desktop's opener without waiting for it. Any other kind of address (javascript:,
// data:, an application's own scheme, a relative path) goes nowhere, so a note taken from
// somewhere else cannot start anything by a click. What became of a link that did not
// open shows in the preview's notice line and is offered to the screen reader.
class LinkOpener : public QObject {
    Q_OBJECT

public:
    // The workspace must outlive the opener; the preview's clicks come to it.
    LinkOpener(Workspace *workspace, PreviewView *preview, QObject *parent = nullptr);

    // Whether a click may hand the address on.
    static bool opens(const QUrl &url);
    void open(const QUrl &url);
    // Forgets the notice (a new preview).
    void clear();

    static QString refusedNotice();
    static QString unopenedNotice(const QUrl &url);

signals:
    // The text to show; empty: none.
    void noticeChanged(const QString &text);
    // A notice to speak.
    void announcementRequested(const QString &text);

private:
    Workspace *m_workspace;
    // Only the latest click's answer may change what the preview says.
    quint64 m_click = 0;
};

} // namespace varnel
