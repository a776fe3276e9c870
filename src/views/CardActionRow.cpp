#include "views/CardActionRow.h"

#include "views/PointerButton.h"
#include "views/SymbolIcon.h"
#include "views/UI.h"

#include <QHBoxLayout>
#include <QVariant>

namespace varnel {

namespace {

constexpr int actionWidth = 24;
constexpr int actionHeight = 20;
constexpr int actionSymbolSize = 11;

} // namespace

CardActionRow::CardActionRow(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_hideButton = new PointerButton(this);
    m_hideButton->setObjectName(QStringLiteral("hideButton"));
    configure(m_hideButton, QStringLiteral("eye.slash"), QStringLiteral("Hide from scroll"));
    // The status bar here is the panel's own status row, where the hidden-notes menu lives.
    m_hideButton->setToolTip(QStringLiteral("Take this note out of the scroll — the file is kept and it can "
                                            "be brought back from the status bar"));
    connect(m_hideButton, &QPushButton::clicked, this, &CardActionRow::hideClicked);
    m_menuButton = new PointerButton(this);
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    configure(m_menuButton, QStringLiteral("ellipsis"), QStringLiteral("Note actions"));
    m_menuButton->setToolTip(QStringLiteral("Copy or delete this note"));
    connect(m_menuButton, &QPushButton::clicked, this, &CardActionRow::menuClicked);
    m_collapseButton = new PointerButton(this);
    m_collapseButton->setObjectName(QStringLiteral("collapseButton"));
    configure(m_collapseButton, QStringLiteral("chevron.up"), QStringLiteral("Collapse note"));
    connect(m_collapseButton, &QPushButton::clicked, this, &CardActionRow::collapseClicked);
    row->addWidget(m_hideButton);
    row->addWidget(m_menuButton);
    row->addWidget(m_collapseButton);
    hide();
    m_collapseButton->hide();
}

QSize CardActionRow::buttonSize()
{
    return {actionWidth, actionHeight};
}

void CardActionRow::configure(PointerButton *button, const QString &symbol, const QString &label)
{
    button->setText(QString());
    button->setFixedSize(actionWidth, actionHeight);
    button->setIconSize(QSize(actionSymbolSize + 3, actionSymbolSize + 3));
    setSymbol(button, symbol, UI::secondaryText().resolved());
    button->setToolTip(label);
    button->setAccessibleName(label);
    button->setAccessibleDescription(label);
}

void CardActionRow::setSymbol(PointerButton *button, const QString &symbol, const QColor &tint)
{
    button->setIcon(SymbolIcon::tinted(symbol, tint, actionSymbolSize + 3));
    button->setProperty("symbol", symbol);
}

void CardActionRow::setFilled(PointerButton *button, bool filled)
{
    button->setStyleSheet(
        filled
            ? QStringLiteral("QPushButton { border: none; border-radius: 4px; background: %1; }")
                  .arg(UI::css(UI::controlFill().resolved()))
            : QStringLiteral("QPushButton { border: none; border-radius: 4px; background: transparent; }"));
}

void CardActionRow::showBookmark(PointerButton *button, bool bookmarked)
{
    if (bookmarked) {
        setSymbol(button, QStringLiteral("bookmark.fill"), UI::accent());
        button->setAccessibleName(QStringLiteral("Remove bookmark"));
        button->setAccessibleDescription(QStringLiteral("Remove bookmark"));
        button->setToolTip(QStringLiteral("Remove bookmark — the note returns to its place"));
    } else {
        setSymbol(button, QStringLiteral("bookmark"), UI::secondaryText().resolved());
        button->setAccessibleName(QStringLiteral("Bookmark note"));
        button->setAccessibleDescription(QStringLiteral("Bookmark note"));
        button->setToolTip(QStringLiteral("Bookmark note — floats it to the top of the sheet"));
    }
}

void CardActionRow::refresh(bool active, bool canCollapse, bool collapsed)
{
    const bool showCollapse = canCollapse && (active || collapsed);
    m_hideButton->setVisible(active);
    m_collapseButton->setVisible(showCollapse);
    m_menuButton->setVisible(active);
    setVisible(active || showCollapse);
}

void CardActionRow::showCollapsed(bool collapsed)
{
    const QString label = collapsed ? QStringLiteral("Expand note") : QStringLiteral("Collapse note");
    setSymbol(m_collapseButton, collapsed ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"),
              UI::secondaryText().resolved());
    m_collapseButton->setToolTip(label);
    m_collapseButton->setAccessibleName(label);
    m_collapseButton->setAccessibleDescription(label);
}

void CardActionRow::refreshFills(bool active)
{
    setFilled(m_hideButton, active);
    setFilled(m_menuButton, active);
    setFilled(m_collapseButton, true);
}

void CardActionRow::refreshColors()
{
    for (PointerButton *button : {m_hideButton, m_menuButton, m_collapseButton})
        setSymbol(button, button->property("symbol").toString(), UI::secondaryText().resolved());
}

} // namespace varnel
