// First cut: state and the editor only; the chrome, styling and measuring follow.
#include "views/NoteCard.h"

#include "views/NoteLayoutManager.h"

#include <QFontMetricsF>
#include <QVBoxLayout>
#include <cmath>

namespace varnel {

NoteCard::Metrics NoteCard::Metrics::forStyle(ListStyle style)
{
    switch (style) {
    case ListStyle::rail:
        return {56, false, 14, 20, 12, 12, 14, 1.25, false};
    case ListStyle::railRight:
        return {52, true, 14, 20, 12, 12, 14, 1.25, false};
    case ListStyle::airy:
        break;
    }
    return {0, false, 0, 24, 14, 28, 16, 1.35, true};
}

qreal NoteCard::Metrics::leadingInset() const
{
    return gutter > 0 && !gutterOnRight ? gutter + contentPad : edgePad;
}

qreal NoteCard::Metrics::trailingInset() const
{
    return gutter > 0 && gutterOnRight ? gutter + contentPad : edgePad;
}

NoteCard::NoteCard(const QString &id, ListStyle style, const QFont &font, int defaultRows, QWidget *parent)
    : QWidget(parent), m_id(id), m_style(style), m_metrics(Metrics::forStyle(style)), m_baseFont(font),
      m_defaultRows(defaultRows)
{
    updateHeight();
}

NoteCard::~NoteCard() = default;

QString NoteCard::text() const
{
    return m_textView ? m_textView->noteText() : m_text;
}

void NoteCard::setText(const QString &text, bool editable)
{
    m_text = text;
    m_editable = editable;
    if (m_textView) {
        m_textView->setPlainText(text);
        m_textView->setReadOnly(!editable);
    }
    updateHeight();
}

void NoteCard::apply(const QFont &font, int defaultRows)
{
    m_baseFont = font;
    m_defaultRows = defaultRows;
    if (m_textView)
        m_textView->setFont(font);
    updateHeight();
}

void NoteCard::setAge(const QString &text)
{
    m_ageText = text;
}

void NoteCard::setPinnedNote(bool pinned)
{
    m_isPinnedNote = pinned;
}

void NoteCard::setCollapsed(bool collapsed)
{
    m_isCollapsed = collapsed;
}

void NoteCard::toggleCollapsed()
{
    m_isCollapsed = !m_isCollapsed;
    if (onCollapseToggle)
        onCollapseToggle(this);
}

bool NoteCard::isShowingCollapsed() const
{
    return m_isCollapsed && !m_isSearchRevealed && m_hasHiddenText;
}

void NoteCard::setSearchRevealed(bool revealed)
{
    m_isSearchRevealed = revealed;
}

void NoteCard::setSearchHighlights(const QList<TextRange> &, std::optional<TextRange>) {}

void NoteCard::setLifted(bool lifted)
{
    m_isLifted = lifted;
}

void NoteCard::beginDeleteConfirmation()
{
    setConfirming(true);
}

void NoteCard::setConfirming(bool) {}

bool NoteCard::isConfirmingDelete() const
{
    return false;
}

void NoteCard::flash() {}

void NoteCard::updateHeight()
{
    const qreal line = QFontMetricsF(m_baseFont).lineSpacing() * m_metrics.lineHeightMultiple;
    const int lines = int(m_text.count(u'\n')) + 1;
    m_textHeight = int(std::ceil(line * std::max(lines, m_defaultRows))) + 8;
    setFixedHeight(int(m_textHeight + m_metrics.topPad + m_metrics.bottomPad));
}

void NoteCard::refreshAccessibilityAppearance() {}

void NoteCard::setShowsRule(bool shows)
{
    m_showsRule = shows;
}

void NoteCard::setAttachmentsBase(const std::optional<QString> &base)
{
    m_attachmentsBase = base;
    if (m_textView)
        m_textView->layoutManager()->setAttachmentsBase(base);
}

void NoteCard::materialize()
{
    if (m_textView)
        return;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(int(m_metrics.leadingInset()), int(m_metrics.topPad),
                               int(m_metrics.trailingInset()), int(m_metrics.bottomPad));
    m_textView = new NoteTextView(this);
    m_textView->setFont(m_baseFont);
    m_textView->setPlainText(m_text);
    m_textView->setReadOnly(!m_editable);
    m_textView->layoutManager()->setAttachmentsBase(m_attachmentsBase);
    m_textView->storeImage = storeImage;
    m_textView->onDropSession = onDropSession;
    layout->addWidget(m_textView);
    connect(m_textView, &QTextEdit::textChanged, this, [this] {
        if (onEdit)
            onEdit(this);
    });
}

NoteTextView *NoteCard::textView()
{
    materialize();
    return m_textView;
}

} // namespace varnel
