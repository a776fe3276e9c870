#include "panel/LinkOpener.h"

#include "platform/Workspace.h"
#include "views/PreviewView.h"

#include <QPointer>

namespace varnel {

LinkOpener::LinkOpener(Workspace *workspace, PreviewView *preview, QObject *parent)
    : QObject(parent), m_workspace(workspace)
{
    if (preview) {
        connect(preview, &PreviewView::linkActivated, this, &LinkOpener::open);
        connect(this, &LinkOpener::noticeChanged, preview, &PreviewView::setNotice);
    }
    connect(this, &LinkOpener::noticeChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            emit announcementRequested(text);
    });
}

bool LinkOpener::opens(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    if (scheme == u"file")
        return url.isLocalFile() && !url.toLocalFile().isEmpty();
    return false;
}

QString LinkOpener::refusedNotice()
{
    return QStringLiteral("Only web, mail and file links open from the preview.");
}

QString LinkOpener::unopenedNotice(const QUrl &url)
{
    return QStringLiteral("Nothing could open \u201C%1\u201D: no application on this desktop opens links.")
        .arg(url.toDisplayString());
}

void LinkOpener::open(const QUrl &url)
{
    const quint64 click = ++m_click;
    if (!opens(url)) {
        emit noticeChanged(refusedNotice());
        return;
    }
    emit noticeChanged(QString());
    if (!m_workspace)
        return;
    const QPointer<LinkOpener> weak(this);
    m_workspace->open(url, [weak, click, url](bool opened) {
        if (weak && click == weak->m_click && !opened)
            emit weak->noticeChanged(unopenedNotice(url));
    });
}

void LinkOpener::clear()
{
    ++m_click;
    emit noticeChanged(QString());
}

} // namespace varnel
