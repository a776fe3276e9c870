#include "views/PreviewView.h"

#include "model/StyledText.h"
#include "views/UI.h"

#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>

namespace varnel {

namespace {

constexpr int noticeInset = 8;

} // namespace

PreviewView::PreviewView(QWidget *parent) : QTextBrowser(parent), m_notice(new QLabel(this))
{
    setObjectName(QStringLiteral("previewView"));
    // Links are reported, never followed: the document stays the note.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    document()->setDocumentMargin(0);
    QTextFrameFormat inset = document()->rootFrame()->frameFormat();
    inset.setLeftMargin(16);
    inset.setRightMargin(16);
    inset.setTopMargin(10);
    inset.setBottomMargin(10);
    document()->rootFrame()->setFrameFormat(inset);
    connect(this, &QTextBrowser::anchorClicked, this, &PreviewView::linkActivated);

    m_notice->setObjectName(QStringLiteral("previewNotice"));
    m_notice->setWordWrap(true);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setContentsMargins(10, 6, 10, 6);
    QFont small = m_notice->font();
    small.setPixelSize(11);
    m_notice->setFont(small);
    m_notice->hide();
}

void PreviewView::showText(const StyledText &rendered)
{
    const std::unique_ptr<QTextDocument> source = rendered.toDocument();
    // Into the view's own document; clearing it forgets its insets, so they go back.
    QTextDocument *doc = document();
    const QTextFrameFormat insets = doc->rootFrame()->frameFormat();
    doc->clear();
    doc->rootFrame()->setFrameFormat(insets);
    QTextCursor(doc).insertFragment(QTextDocumentFragment(source.get()));
    styleLinks();
    moveCursor(QTextCursor::Start);
    setNotice(QString());
}

void PreviewView::styleLinks()
{
    const QColor color = UI::link().resolved();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor())
                continue;
            QTextCursor cursor(document());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat link;
            link.setForeground(color);
            link.setFontUnderline(true);
            cursor.mergeCharFormat(link);
        }
    }
}

void PreviewView::setNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
    m_notice->setAccessibleName(text);
    placeNotice();
}

QString PreviewView::notice() const
{
    return m_notice->text();
}

void PreviewView::refreshColors(const QColor &text)
{
    QPalette own = palette();
    own.setColor(QPalette::Text, text);
    own.setColor(QPalette::Base, Qt::transparent);
    setPalette(own);
    styleLinks();
    // Opaque, so the text scrolled under it does not show through.
    m_notice->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 6px; }")
            .arg(UI::css(UI::primaryText().resolved()), UI::css(UI::slabOpaque().resolved()),
                 UI::css(UI::hairline().resolved())));
}

void PreviewView::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    placeNotice();
}

void PreviewView::placeNotice()
{
    if (m_notice->isHidden())
        return;
    const QRect area = viewport()->geometry().adjusted(noticeInset, noticeInset, -noticeInset, -noticeInset);
    const int height = m_notice->heightForWidth(area.width());
    m_notice->setGeometry(area.left(), area.bottom() - height + 1, area.width(), height);
    m_notice->raise();
}

} // namespace varnel
