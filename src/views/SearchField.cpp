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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <algorithm>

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
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_field->setMinimumWidth(queryMinimumWidth);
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
    setMinimumWidth(60);
    row->setContentsMargins(9, 0, 8, 0);
    row->setSpacing(7);
    row->addWidget(m_magnifier, 0, Qt::AlignVCenter);
    row->addWidget(m_field, 1, Qt::AlignVCenter);
    row->addWidget(m_countLabel, 0, Qt::AlignVCenter);
    row->addWidget(m_idleKeycap, 0, Qt::AlignVCenter);
    row->addWidget(m_activeKeycap, 0, Qt::AlignVCenter);
    row->addWidget(m_clearButton, 0, Qt::AlignVCenter);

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
    return m_statusText;
}

void SearchField::setSearchStatusText(const QString &text)
{
    m_statusText = text;
    m_countLabel->setVisible(!text.isEmpty() && !query().isEmpty());
    fitCount();
}

void SearchField::fitCount()
{
    if (m_statusText.isEmpty()) {
        m_field->setMinimumWidth(queryMinimumWidth);
        m_countLabel->clear();
        m_countTakesKeycap = false;
        return;
    }
    const QMargins margins = layout()->contentsMargins();
    const int spacing = static_cast<QBoxLayout *>(layout())->spacing();
    const int queryRoom = queryMinimumWidth;
    int room =
        width() - margins.left() - margins.right() - m_magnifier->width() - spacing - queryRoom - spacing;
    if (m_clearButton->isVisibleTo(this))
        room -= m_clearButton->width() + spacing;
    const int keycap = m_activeKeycap->sizeHint().width() + spacing;
    QString shortText = m_statusText;
    shortText.replace(QStringLiteral(" of "), QStringLiteral("/"));
    if (shortText == QStringLiteral("No results"))
        shortText = QStringLiteral("None");
    const QFontMetrics metrics(m_countLabel->font());
    const bool engaged = isEngaged();
    QString shown = shortText;
    bool takesKeycap = true;
    for (const auto &[text, withKeycap] : {std::pair{m_statusText, true}, std::pair{shortText, true},
                                           std::pair{m_statusText, false}, std::pair{shortText, false}}) {
        if (metrics.horizontalAdvance(text) <= room - (withKeycap && engaged ? keycap : 0)) {
            shown = text;
            takesKeycap = !withKeycap;
            break;
        }
    }
    m_countLabel->setText(shown);
    m_countLabel->setMinimumWidth(metrics.horizontalAdvance(shown));
    // Short of room even so, the query's box gives up some of its own.
    m_field->setMinimumWidth(
        std::clamp(queryRoom - (metrics.horizontalAdvance(shown) - room), 12, queryRoom));
    if (takesKeycap != m_countTakesKeycap) {
        m_countTakesKeycap = takesKeycap;
        m_activeKeycap->setVisible(engaged && !m_countTakesKeycap);
    }
}

void SearchField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitCount();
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

void SearchField::refreshState()
{
    const bool engaged = isEngaged();
    m_idleKeycap->setVisible(!engaged);
    m_activeKeycap->setVisible(engaged && !(m_countTakesKeycap && !m_statusText.isEmpty()));
    const bool hasQuery = !query().isEmpty();
    m_clearButton->setVisible(hasQuery);
    if (!hasQuery)
        m_countLabel->hide();
    else
        m_countLabel->setVisible(!m_statusText.isEmpty());
    fitCount();
    update();
    if (engaged != m_wasEngaged) {
        m_wasEngaged = engaged;
        emit engagedChanged();
    }
}

void SearchField::clearTapped()
{
    // The next keys typed go into the emptied field.
    m_field->setFocus(Qt::MouseFocusReason);
    m_field->clear();
    refreshState();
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

bool SearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && others == Qt::NoModifier) {
            emit stepRequested(key->modifiers().testFlag(Qt::ShiftModifier));
            return true;
        }
    } else if (watched == m_field && event->type() == QEvent::FocusIn) {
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
