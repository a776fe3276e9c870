#include "app/SetupWizard.h"

#include "app/SetupDiagramView.h"
#include "app/settings/HotKeyRecorder.h"
#include "app/settings/WindowPalette.h"
#include "platform/DesktopSettings.h"
#include "views/Access.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace varnel {

namespace {

constexpr int windowWidth = 520;
constexpr int windowHeight = 440;
// The window's 520 less the layout's side margins of 24 each.
constexpr int textWidth = 472;

QLabel *wrappingLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setFixedWidth(textWidth);
    // The detail text can contain the hot key as typed, so anything in it that looks like markup
    // has to appear literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

SetupWizard::SetupWizard(const SetupChoices &choices, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_flow(choices)
{
    setObjectName(QStringLiteral("setupWizard"));
    setWindowTitle(QStringLiteral("Set Up Varnel"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_stepLabel = new QLabel(this);
    m_stepLabel->setObjectName(QStringLiteral("setupStep"));
    QFont small = m_stepLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_stepLabel->setFont(small);

    m_titleLabel = wrappingLabel(this, QStringLiteral("setupTitle"));
    QFont title = m_titleLabel->font();
    title.setPixelSize(17);
    title.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(title);
    m_detailLabel = wrappingLabel(this, QStringLiteral("setupDetail"));
    m_storeProblem = wrappingLabel(this, QStringLiteral("setupStoreProblem"));
    m_storeProblem->hide();

    m_diagram = new SetupDiagramView(this);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("setupIcon"));
    m_icon->setFixedSize(96, 96);
    m_icon->setPixmap(QIcon(QStringLiteral(":/varnel/varnel.svg")).pixmap(QSize(96, 96)));
    auto *pictureRow = new QHBoxLayout;
    pictureRow->setContentsMargins(0, 0, 0, 0);
    pictureRow->addWidget(m_diagram);
    pictureRow->addWidget(m_icon);
    pictureRow->addStretch();

    m_optionsBox = new QWidget(this);
    m_options = new QVBoxLayout(m_optionsBox);
    m_options->setContentsMargins(0, 0, 0, 0);
    m_options->setSpacing(8);

    m_recorderRow = new QWidget(this);
    auto *recorderLayout = new QHBoxLayout(m_recorderRow);
    recorderLayout->setContentsMargins(0, 0, 0, 0);
    recorderLayout->setSpacing(8);
    auto *recorderLabel = new QLabel(QStringLiteral("Shortcut:"), m_recorderRow);
    recorderLayout->addWidget(recorderLabel);
    m_recorder = new HotKeyRecorder(m_recorderRow);
    // The label names the button for a screen reader; the button's own name is the key.
    recorderLabel->setBuddy(m_recorder);
    m_recorder->setObjectName(QStringLiteral("setupRecorder"));
    recorderLayout->addWidget(m_recorder);
    recorderLayout->addStretch();
    connect(m_recorder, &HotKeyRecorder::recorded, this, [this](const QString &spec) {
        m_flow.setHotKey(spec);
        render();
    });

    m_skipButton = new QPushButton(QStringLiteral("Skip Setup"), this);
    m_skipButton->setObjectName(QStringLiteral("setupSkip"));
    m_backButton = new QPushButton(QStringLiteral("Back"), this);
    m_backButton->setObjectName(QStringLiteral("setupBack"));
    m_nextButton = new QPushButton(QStringLiteral("Continue"), this);
    m_nextButton->setObjectName(QStringLiteral("setupNext"));
    m_nextButton->setDefault(true);
    for (QPushButton *button : {m_skipButton, m_backButton, m_nextButton})
        button->setAutoDefault(false);
    connect(m_skipButton, &QPushButton::clicked, this, &SetupWizard::skip);
    connect(m_backButton, &QPushButton::clicked, this, &SetupWizard::back);
    connect(m_nextButton, &QPushButton::clicked, this, &SetupWizard::next);
    // Return continues and Escape goes back, as long as the button is there to press.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        connect(new QShortcut(key, this), &QShortcut::activated, m_nextButton, &QPushButton::click);
    }
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (m_backButton->isVisible())
            m_backButton->click();
    });
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(m_skipButton);
    buttonRow->addStretch();
    buttonRow->addWidget(m_backButton);
    buttonRow->addWidget(m_nextButton);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 20, 24, 20);
    stack->setSpacing(12);
    stack->addWidget(m_stepLabel);
    stack->addSpacing(4 - 12);
    stack->addWidget(m_titleLabel);
    stack->addSpacing(18 - 12);
    stack->addWidget(m_detailLabel);
    stack->addLayout(pictureRow);
    stack->addSpacing(18 - 12);
    stack->addWidget(m_optionsBox);
    stack->addWidget(m_recorderRow);
    stack->addWidget(m_storeProblem);
    stack->addStretch(1);
    stack->addLayout(buttonRow);

    if (DesktopSettings *desktop = Access::desktopSettings())
        connect(desktop, &DesktopSettings::changed, this, &SetupWizard::applyAppearance);
    applyAppearance();
    render();
    setFixedSize(windowWidth, windowHeight);
}

SetupWizard::~SetupWizard() = default;

void SetupWizard::render()
{
    m_stepLabel->setText(m_flow.counter());
    m_titleLabel->setText(m_flow.title());
    m_detailLabel->setText(m_flow.detail());

    const SetupStep step = m_flow.step();
    m_diagram->setEdge(m_flow.choices().edge);
    m_diagram->setSpan(m_flow.diagramSpan());
    m_diagram->setVisible(step != SetupStep::login);
    m_icon->setVisible(step == SetupStep::login);

    renderOptions();

    m_storeProblem->setVisible(step == SetupStep::done && !m_storeProblem->text().isEmpty());

    m_recorder->setSpec(m_flow.choices().hotKey);
    m_recorderRow->setVisible(step == SetupStep::hover);

    m_skipButton->setVisible(step != SetupStep::done);
    m_backButton->setVisible(step != SetupStep::side);
    m_nextButton->setText(m_flow.nextTitle());

    if (m_renderedStep != step) {
        m_renderedStep = step;
        focusAnswer();
    }
}

void SetupWizard::focusAnswer()
{
    // Without this the keyboard falls to whatever follows the answer it was on, which was
    // taken down with its page: Skip Setup, where Space ends the setup unasked.
    QWidget *target = m_nextButton;
    if (!m_radios.isEmpty())
        target = m_radios.value(m_flow.selectedIndex(), m_radios.first());
    target->setFocus(Qt::TabFocusReason);
}

void SetupWizard::renderOptions()
{
    const QStringList titles = m_flow.options();
    // The same page keeps its buttons, so the keyboard stays on the one it is on.
    if (titles != m_optionTitles) {
        for (QRadioButton *radio : std::as_const(m_radios)) {
            m_options->removeWidget(radio);
            radio->hide();
            radio->setParent(nullptr);
            // Possibly the button whose click is being handled.
            radio->deleteLater();
        }
        m_radios.clear();
        m_optionTitles = titles;
        for (int index = 0; index < titles.size(); ++index) {
            auto *radio = new QRadioButton(titles[index], m_optionsBox);
            radio->setObjectName(QStringLiteral("setupOption.%1").arg(index));
            connect(radio, &QRadioButton::clicked, this, [this, index] { choose(index); });
            m_options->addWidget(radio);
            // At once, not when the layout gets round to it: the page is one piece.
            radio->setVisible(true);
            m_radios << radio;
        }
        // In the order they are seen: the answers, the shortcut, then the button row.
        QWidget *previous = nullptr;
        for (QWidget *widget : QList<QWidget *>(m_radios.begin(), m_radios.end()) +
                                   QList<QWidget *>{m_recorder, m_skipButton, m_backButton, m_nextButton}) {
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
    }
    const int selected = m_flow.selectedIndex();
    for (int index = 0; index < m_radios.size(); ++index)
        m_radios[index]->setChecked(index == selected);
    m_optionsBox->setVisible(!m_radios.isEmpty());
}

void SetupWizard::choose(int index)
{
    // Turning hover off, for example, also changes "Step 2 of 4" to "Step 2 of 3", so the whole
    // page is rendered, not just the buttons.
    if (m_flow.choose(index))
        render();
}

void SetupWizard::next()
{
    if (m_flow.step() == SetupStep::done) {
        end(m_flow.choices());
        return;
    }
    m_flow.next();
    render();
}

void SetupWizard::back()
{
    m_flow.back();
    render();
}

void SetupWizard::skip()
{
    end(std::nullopt);
}

void SetupWizard::end(const std::optional<SetupChoices> &choices)
{
    if (m_finished)
        return;
    // The global hot keys are never left paused by a recorder nobody can see.
    m_recorder->stop();
    // Set before close(), which delivers a close event: closeEvent calls end with nothing, and
    // that inner call has to stop at the check above, or it would report no answers ahead of the
    // real ones.
    m_finished = true;
    close();
    // closeEvent goes on using the object after this returns, so a slot must not delete the wizard
    // on the spot; deleteLater fits here.
    emit ended(choices);
}

void SetupWizard::closeEvent(QCloseEvent *event)
{
    // Does nothing when end itself closed the window; when the user closes it, this is what ends
    // the wizard.
    end(std::nullopt);
    QWidget::closeEvent(event);
}

void SetupWizard::automate(const QString &command)
{
    const std::optional<SetupFlow::Action> action = SetupFlow::parse(command);
    if (!action)
        return;
    switch (action->kind) {
    case SetupFlow::Action::Kind::next:
        next();
        break;
    case SetupFlow::Action::Kind::back:
        back();
        break;
    case SetupFlow::Action::Kind::skip:
        skip();
        break;
    case SetupFlow::Action::Kind::choose:
        choose(action->index);
        break;
    }
}

void SetupWizard::present()
{
    // Only the first call places the window, so presenting it again leaves it where the user moved
    // it.
    if (!m_placed) {
        m_placed = true;
        const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        // screenAt gives null when the pointer is on no screen.
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

void SetupWizard::setStoreProblem(const QString &problem)
{
    m_storeProblem->setText(problem);
    render();
}

void SetupWizard::changeEvent(QEvent *event)
{
    // The keyboard's place shows from the start, not only after the first Tab: the window
    // opens with it on a control.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // After the activation has put the focus back, which forgets how it got there.
        QTimer::singleShot(0, this, [this] {
            setAttribute(Qt::WA_KeyboardFocusChange);
            if (QWidget *focused = focusWidget())
                focused->update();
        });
    }
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyAppearance();
    QWidget::changeEvent(event);
}

void SetupWizard::applyAppearance()
{
    setPalette(WindowPalette::forDesktop());
    for (QLabel *label : {m_stepLabel, m_detailLabel}) {
        QPalette secondary = label->palette();
        QColor faded = palette().color(QPalette::WindowText);
        faded.setAlphaF(0.55);
        secondary.setColor(QPalette::WindowText, faded);
        label->setPalette(secondary);
    }
    // The style draws a radio button's circle in the base colour with an outline darker
    // than the window: on a dark window that is a dark hole with a dim dot. A lighter
    // circle and a white dot read as they do in the light.
    QPalette options = palette();
    if (WindowPalette::isDark(options)) {
        options.setColor(QPalette::Base, QColor(88, 88, 92));
        options.setColor(QPalette::Text, Qt::white);
    }
    m_optionsBox->setPalette(options);
    QPalette warning = palette();
    warning.setColor(QPalette::WindowText,
                     WindowPalette::isDark(warning) ? QColor(255, 159, 10) : QColor(200, 100, 0));
    m_storeProblem->setPalette(warning);
    m_diagram->update();
}

} // namespace varnel
