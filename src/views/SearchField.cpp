/*
 * Wraps a line editor in a self-painted rounded box with an icon, a match count, a key hint and a
 * clear button. Typing, setQuery, clearing and focus changes all lead to refreshState, which
 * derives what is visible from the query and the focus and reports when the engaged state flips.
 * searchChanged is emitted only for typing and the clear button, so a query set by code stays
 * silent. Colours are resolved separately by refreshColors, which runs at construction and again
 * on palette changes.
 */
#include "views/SearchField.h"

#include "model/PlatformText.h"
#include "views/KeycapView.h"
#include "views/PointerButton.h"
#include "views/SymbolIcon.h"
#include "views/UI.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace varnel {

SearchField::SearchField(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("searchField"));
    setFixedHeight(28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_magnifier = new QLabel(this);
    m_magnifier->setObjectName(QStringLiteral("searchMagnifier"));
    m_magnifier->setAccessibleName(QStringLiteral("Search"));
    m_magnifier->setFixedSize(11, 11);

    QFont fieldFont = QApplication::font();
    fieldFont.setPixelSize(12);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("searchEditor"));
    m_field->setFrame(false);
    m_field->setFont(fieldFont);
    m_field->setPlaceholderText(QStringLiteral("Search"));
    m_field->setAccessibleName(QStringLiteral("Search"));
    // The box shows focus through its own border, so the native focus ring is turned off.
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Room for a short word beside the count and the key.
    m_field->setMinimumWidth(48);
    // Focus events go to the editor, not to this widget, so they have to be watched through a
    // filter.
    m_field->installEventFilter(this);

    QFont countFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    countFont.setPixelSize(10);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("searchCount"));
    m_countLabel->setFont(countFont);
    m_countLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_countLabel->hide();

    m_idleKeycap = new KeycapView(PlatformText::text("keycap.find"), this);
    m_activeKeycap = new KeycapView(PlatformText::text("keycap.findNext"), this);
    m_activeKeycap->hide();

    m_clearButton = new PointerButton(this);
    m_clearButton->setObjectName(QStringLiteral("searchClear"));
    m_clearButton->setAccessibleName(QStringLiteral("Clear search"));
    m_clearButton->setFlat(true);
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    m_clearButton->setIconSize(QSize(10, 10));
    m_clearButton->setFixedSize(14, 14);
    m_clearButton->hide();
    connect(m_clearButton, &QPushButton::clicked, this, &SearchField::clearTapped);

    auto *row = new QHBoxLayout(this);
    // The field gives way before the buttons beside it do: in a narrow panel what does not
    // fit is cut off at its end.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    // With the layout's size constraint off, the lower limit on the width has to be set by hand.
    setMinimumWidth(60);
    row->setContentsMargins(9, 0, 8, 0);
    row->setSpacing(7);
    row->addWidget(m_magnifier, 0, Qt::AlignVCenter);
    row->addWidget(m_field, 1, Qt::AlignVCenter);
    row->addWidget(m_countLabel, 0, Qt::AlignVCenter);
    row->addWidget(m_idleKeycap, 0, Qt::AlignVCenter);
    row->addWidget(m_activeKeycap, 0, Qt::AlignVCenter);
    row->addWidget(m_clearButton, 0, Qt::AlignVCenter);

    // textEdited fires for user edits only, not for setText or clear. The state is refreshed
    // first, so engagedChanged, if due, comes before searchChanged.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        refreshState();
        emit searchChanged(text);
    });
    refreshColors();
    refreshState();
}

QString SearchField::query() const
{
    return m_field->text();
}

void SearchField::setQuery(const QString &query)
{
    // setText does not count as an edit, so nothing is reported.
    m_field->setText(query);
    refreshState();
}

QString SearchField::searchStatusText() const
{
    return m_countLabel->text();
}

// The text is kept even when the query is empty and the label stays hidden; refreshState shows it
// once there is a query.
void SearchField::setSearchStatusText(const QString &text)
{
    m_countLabel->setText(text);
    m_countLabel->setVisible(!text.isEmpty() && !query().isEmpty());
}

// Text left in an unfocused field still counts as engaged, so leaving the editor returns it to
// idle only when it is empty.
bool SearchField::isEngaged() const
{
    return !query().isEmpty() || m_field->hasFocus();
}

// When the editor gains focus here, the event filter runs refreshState, so it need not be called
// directly.
void SearchField::tintCaret()
{
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->setCompleter(nullptr);
}

// Can be called at any time, since it works everything out afresh from the editor. Focusing an
// empty field swaps the key hints and emits engagedChanged; typing "ab" then shows the clear
// button but emits nothing more, as the field was already engaged.
void SearchField::refreshState()
{
    const bool engaged = isEngaged();
    m_idleKeycap->setVisible(!engaged);
    m_activeKeycap->setVisible(engaged);
    const bool hasQuery = !query().isEmpty();
    m_clearButton->setVisible(hasQuery);
    if (!hasQuery)
        m_countLabel->hide();
    else
        m_countLabel->setVisible(!m_countLabel->text().isEmpty());
    update();
    if (engaged != m_wasEngaged) {
        // Stored before emitting, so a slot that leads back here does not set off the same signal
        // again.
        m_wasEngaged = engaged;
        emit engagedChanged();
    }
}

void SearchField::clearTapped()
{
    m_field->clear();
    refreshState();
    // clear does not raise textEdited, so the change is reported here, after the state is up to
    // date.
    emit searchChanged(QString());
}

// The icons are drawn in a fixed colour and the palettes hold resolved values, so none of them
// follow a change of appearance until this runs again.
void SearchField::refreshColors()
{
    m_magnifier->setPixmap(SymbolIcon::pixmap(QStringLiteral("magnifyingglass"),
                                              UI::tertiaryText().resolved(), 11, devicePixelRatioF()));
    m_clearButton->setIcon(
        SymbolIcon::tinted(QStringLiteral("xmark.circle.fill"), UI::tertiaryText().resolved(), 10));
    m_clearButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Text, UI::primaryText().resolved());
    fieldPalette.setColor(QPalette::PlaceholderText, UI::placeholderText().resolved());
    // A transparent base lets the rounded fill painted by this widget show behind the text.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(fieldPalette);
    QPalette countPalette = m_countLabel->palette();
    countPalette.setColor(QPalette::WindowText, UI::secondaryText().resolved());
    m_countLabel->setPalette(countPalette);
    update();
}

void SearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = UI::searchBorder().resolved();
    if (isEngaged()) {
        border = UI::accent();
        border.setAlphaF(0.9f);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(UI::searchFill().resolved());
    // The half-unit inset keeps the one-wide stroke inside the widget: at height 28 its centre
    // runs from 0.5 to 27.5, so it covers exactly 0 to 28.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
}

void SearchField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // refreshColors sets palettes on the child widgets only, so it does not bring this event back
    // to the field itself.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        refreshColors();
}

// Only observes: the base class's result is returned, so the editor still handles its focus
// events.
bool SearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::FocusIn) {
        refreshState();
    } else if (watched == m_field && event->type() == QEvent::FocusOut) {
        // The editor is still focused while its focus-out is delivered; an empty field
        // returns to the idle look once it is not.
        QTimer::singleShot(0, this, [this] { refreshState(); });
    }
    return QWidget::eventFilter(watched, event);
}

void SearchField::mousePressEvent(QMouseEvent *event)
{
    // A click anywhere on the box edits the query.
    m_field->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

} // namespace varnel
