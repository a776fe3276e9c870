/*
 * Builds the Settings window and keeps its controls and the settings record in step. The build
 * functions make one form per pane and register the setting controls in m_controls under a key. A
 * change by the user reaches controlChanged with that key; it reads the control, writes the
 * matching field through updateSettings and calls refresh, which copies the record back into the
 * controls. Pane switches run through paneSelected and colours through applyAppearance. Both of
 * these and refresh reach into the built forms, so the constructor runs them only after the build
 * functions.
 */
#include "app/settings/SettingsWindow.h"

#include "app/settings/HotKeyRecorder.h"
#include "app/settings/SegmentedControl.h"
#include "app/settings/SettingsForm.h"
#include "app/settings/ValueSlider.h"
#include "app/settings/WindowPalette.h"
#include "model/Edge.h"
#include "model/PlatformText.h"
#include "model/Settings.h"
#include "model/SettingsStore.h"
#include "platform/DesktopSettings.h"
#include "views/Access.h"
#include "views/SymbolIcon.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace varnel {

namespace {

// The widest fixed parts of a form fit inside this: margins of 20 on both sides, the label column
// of 130, a gap of 10 and a hint of 320 make 500, which leaves 60 to spare.
constexpr int windowWidth = 560;
constexpr int notesPathWidth = 190;

// Key in the state file, not in the settings record, so switching panes never touches the user's
// configuration.
const QString lastPaneKey = QStringLiteral("settingsLastPane");

struct PaneInfo {
    const char *name;
    const char *symbol;
};
// The position here is the pane's id everywhere: the button id in m_paneButtons, the page index in
// m_panes and the index in paneNames(). A new pane needs its page added at the same position in
// the constructor. The name is also what the state file remembers, so after a rename the old entry
// matches nothing and the first pane opens.
constexpr PaneInfo panes[] = {
    {"General", "gearshape"},
    {"Appearance", "paintpalette"},
    {"Notes", "note.text"},
};

// Maps a control's key to the record field it edits, so controlChanged can treat all check boxes
// of this kind alike. A key that is not listed yields a null member pointer, which tests false and
// lets the next table be tried. launchAtLogin is left out on purpose: its state comes from a
// query, not from the record.
const QHash<QString, bool Settings::*> &checkboxFields()
{
    static const QHash<QString, bool Settings::*> fields{
        {QStringLiteral("hotEdgeEnabled"), &Settings::hotEdgeEnabled},
        {QStringLiteral("pinned"), &Settings::pinned},
        {QStringLiteral("hideOnPointerExit"), &Settings::hideOnPointerExit},
        {QStringLiteral("floatAboveFullscreen"), &Settings::floatAboveFullscreen},
    };
    return fields;
}

// The slider's value goes into the field unscaled, so the range given in the builder is in the
// field's own unit. Opacity, for example, is stored as 0.3 to 1 although it is labelled in
// percent.
const QHash<QString, double Settings::*> &sliderFields()
{
    static const QHash<QString, double Settings::*> fields{
        {QStringLiteral("hotEdgeDwell"), &Settings::hotEdgeDwell},
        {QStringLiteral("hotEdgeThickness"), &Settings::hotEdgeThickness},
        {QStringLiteral("panelSize"), &Settings::panelSize},
        {QStringLiteral("opacity"), &Settings::opacity},
        {QStringLiteral("marginStart"), &Settings::marginStart},
        {QStringLiteral("animationDuration"), &Settings::animationDuration},
        {QStringLiteral("fontSize"), &Settings::fontSize},
    };
    return fields;
}

// Only pop-ups whose item data is the stored string itself belong here. The edge pop-up is handled
// apart, because its field is an Edge and the string has to be converted first.
const QHash<QString, QString Settings::*> &popUpFields()
{
    static const QHash<QString, QString Settings::*> fields{
        {QStringLiteral("hotEdgeSpan"), &Settings::hotEdgeSpan},
        {QStringLiteral("openOnScreen"), &Settings::openOnScreen},
        {QStringLiteral("fontName"), &Settings::fontName},
    };
    return fields;
}

// Must keep the order of the segments made in buildNotes, since only the index links the two:
// segment 1, "Rail right", stores "railRight".
const QStringList &listStyleValues()
{
    static const QStringList values{QStringLiteral("rail"), QStringLiteral("railRight"),
                                    QStringLiteral("airy")};
    return values;
}

using Items = std::vector<std::pair<QString, QString>>; // (title, stored value)

// Deeper on a light background and brighter on a dark one, so the hot key warning stays readable
// in both.
QColor systemOrange(bool dark)
{
    return dark ? QColor(255, 159, 10) : QColor(230, 120, 0);
}

} // namespace

// Order matters here: the forms are built first, then applyAppearance and refresh fill the widgets
// they created, and the pane is chosen last because its height depends on the finished form.
SettingsWindow::SettingsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_paneButtons(new QButtonGroup(this)), m_panes(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("settingsWindow"));
    // Closing only hides the window, so present() can show the same one again with its position
    // kept.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 6);
    bar->setSpacing(4);
    bar->addStretch();
    for (int i = 0; i < int(std::size(panes)); ++i) {
        const QString name = QString::fromLatin1(panes[i].name);
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("pane.") + name);
        button->setText(name);
        button->setAccessibleName(name);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(22, 22));
        button->setMinimumWidth(76);
        // Like a toolbar: out of the Tab chain, so the keyboard starts in the pane's form.
        button->setFocusPolicy(Qt::NoFocus);
        // The id equals the page index, so idClicked can be passed straight to paneSelected.
        m_paneButtons->addButton(button, i);
        bar->addWidget(button);
    }
    bar->addStretch();
    column->addLayout(bar);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    column->addWidget(m_panes, 1);

    // Pages go in the order of the panes table; their index is all that ties them to a button and
    // a name.
    m_panes->addWidget(buildGeneral());
    m_panes->addWidget(buildAppearance());
    m_panes->addWidget(buildNotes());
    connect(m_paneButtons, &QButtonGroup::idClicked, this, &SettingsWindow::paneSelected);

    // Every edit restarts the timer, so a burst of typing is committed once, 500 ms after the last
    // key. Keys at 0, 200 and 400 ms give a single commit at 900 ms.
    m_liveCommit.setSingleShot(true);
    m_liveCommit.setInterval(500);
    connect(&m_liveCommit, &QTimer::timeout, this,
            [this] { controlChanged(QStringLiteral("timestampFormat")); });

    // A reload of config.json, the tray's Keep Panel Open or a hot key changes the record
    // while the window is open. A hidden window catches up when it is shown again.
    connect(&SettingsStore::instance(), &SettingsStore::changed, this, [this] {
        if (isVisible())
            refresh();
    });
    // There may be no desktop settings object; the window then follows only the palette events in
    // changeEvent.
    if (DesktopSettings *desktop = Access::desktopSettings())
        connect(desktop, &DesktopSettings::changed, this, &SettingsWindow::applyAppearance);

    applyAppearance();
    refresh();

    // The first pane is the fallback: select() leaves it in place when the remembered name is
    // unknown.
    m_paneButtons->button(0)->setChecked(true);
    m_panes->setCurrentIndex(0);
    const QString remembered = QSettings(stateFilePath(), QSettings::IniFormat).value(lastPaneKey).toString();
    if (!remembered.isEmpty())
        select(remembered);
    // Needed when nothing was remembered, since setChecked and setCurrentIndex alone set neither
    // the title nor the window's size.
    paneSelected(m_panes->currentIndex());
}

SettingsWindow::~SettingsWindow() = default;

// Built once from the panes table, so both share the same indices.
const QStringList &SettingsWindow::paneNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const PaneInfo &pane : panes)
            list << QString::fromLatin1(pane.name);
        return list;
    }();
    return names;
}

// Lies in the default notes directory rather than the one the user chose, so the remembered pane
// survives a change of folder.
QString SettingsWindow::stateFilePath()
{
    return QDir(Settings::defaultNotesDirectory()).filePath(QStringLiteral("window-state.ini"));
}

// U+FE0E after the warning sign asks for its text form instead of the emoji, so it can take the
// label's orange.
QString SettingsWindow::unavailableWarning()
{
    return QStringLiteral("\u26A0\uFE0E Another app uses this. Pick another.");
}

// The query is called anew at each refresh. Setting it does not refresh by itself, so its answer
// shows from the next refresh on, such as the one in present(). Without a query the hot key counts
// as available.
void SettingsWindow::setHotKeyAvailability(std::function<bool()> query)
{
    m_isHotKeyAvailable = std::move(query);
}

// As with the hot key query, the answer shows from the next refresh. Without a query the box is
// shown unchecked.
void SettingsWindow::setLaunchAtLoginStatus(std::function<bool()> query)
{
    m_isLaunchAtLoginEnabled = std::move(query);
}

// MARK: building

ValueSlider *SettingsWindow::slider(const QString &key, double minimum, double maximum, int stepsPerUnit,
                                    const QString &unit, bool percent)
{
    // Made without a parent, like the other controls; the form's layouts take ownership when the
    // row is added. The lambda copies the key, as the reference would not outlive this call.
    auto *control = new ValueSlider(key, minimum, maximum, stepsPerUnit, {unit, percent});
    connect(control, &ValueSlider::valueChanged, this, [this, key] { controlChanged(key); });
    m_controls.insert(key, control);
    return control;
}

// The key serves as object name, as index into m_controls and as the argument of controlChanged,
// so one string links the control to its field.
QCheckBox *SettingsWindow::checkbox(const QString &key, const QString &title)
{
    auto *control = new QCheckBox(title);
    control->setObjectName(key);
    connect(control, &QCheckBox::toggled, this, [this, key] { controlChanged(key); });
    m_controls.insert(key, control);
    return control;
}

// Each item shows its title and carries the stored value as data, which is what setPopUp searches
// and controlChanged reads.
QComboBox *SettingsWindow::popUp(const QString &key, const Items &items)
{
    auto *control = new QComboBox;
    control->setObjectName(key);
    for (const auto &[title, value] : items)
        control->addItem(title, value);
    // Connected after the items are in: adding the first one moves the index from -1 to 0, which
    // would otherwise count as a change by the user and write to the record.
    connect(control, &QComboBox::currentIndexChanged, this, [this, key] { controlChanged(key); });
    m_controls.insert(key, control);
    return control;
}

// A setting added to a pane also needs a line in refresh, to show the stored value, and a table
// entry or a branch in controlChanged, to save it. With neither of these a change is simply
// dropped.
SettingsForm *SettingsWindow::buildGeneral()
{
    auto *form = new SettingsForm;

    form->addSection(QStringLiteral("Keyboard"));
    // addRow takes a single control, so the recorder and the label beside it share a plain widget
    // without margins.
    auto *hotKeyRow = new QWidget;
    auto *hotKeyLayout = new QHBoxLayout(hotKeyRow);
    hotKeyLayout->setContentsMargins(0, 0, 0, 0);
    hotKeyLayout->setSpacing(8);
    m_recorder = new HotKeyRecorder;
    m_recorder->setObjectName(QStringLiteral("hotKey"));
    connect(m_recorder, &HotKeyRecorder::recorded, this, &SettingsWindow::commitHotKey);
    hotKeyLayout->addWidget(m_recorder);
    // Carries the warning about a hot key in use and is empty otherwise; refresh sets the text and
    // applyAppearance the colour.
    m_hotKeyPreview = new QLabel;
    m_hotKeyPreview->setObjectName(QStringLiteral("hotKeyPreview"));
    QFont small = m_hotKeyPreview->font();
    small.setPixelSize(11);
    m_hotKeyPreview->setFont(small);
    m_hotKeyPreview->setWordWrap(true);
    hotKeyLayout->addWidget(m_hotKeyPreview, 1);
    m_controls.insert(QStringLiteral("hotKey"), m_recorder);
    form->addRow(QStringLiteral("Hotkey"), hotKeyRow, PlatformText::text(u"settings.hotKeyHint"));

    form->addSection(QStringLiteral("Screen edge"));
    form->addRow(QStringLiteral("Side"),
                 popUp(QStringLiteral("edge"), {{QStringLiteral("Right"), QStringLiteral("right")},
                                                {QStringLiteral("Left"), QStringLiteral("left")}}));
    form->addRow(QStringLiteral("Hover"), checkbox(QStringLiteral("hotEdgeEnabled"),
                                                   QStringLiteral("Open when the cursor rests at the edge")));
    form->addRow(QStringLiteral("Delay"),
                 slider(QStringLiteral("hotEdgeDwell"), 0, 2, 100, QStringLiteral("s")),
                 QStringLiteral("How long to rest at the edge before the panel opens."));
    form->addRow(QStringLiteral("Reach"),
                 slider(QStringLiteral("hotEdgeThickness"), 1, 20, 1, QStringLiteral("pt")),
                 QStringLiteral("How close to the edge counts as resting there."));
    form->addRow(QStringLiteral("Zone"),
                 popUp(QStringLiteral("hotEdgeSpan"),
                       {{QStringLiteral("Whole edge"), QStringLiteral("full")},
                        {QStringLiteral("Top eighth"), QStringLiteral("top")},
                        {QStringLiteral("Bottom eighth"), QStringLiteral("bottom")},
                        {QStringLiteral("Top and bottom eighths"), QStringLiteral("ends")}}),
                 QStringLiteral("A corner zone stops a cursor parked mid-edge from opening the panel."));

    form->addSection(QStringLiteral("Panel"));
    form->addRow(QStringLiteral("Open on"),
                 popUp(QStringLiteral("openOnScreen"),
                       {{QStringLiteral("Display with the cursor"), QStringLiteral("mouse")},
                        {QStringLiteral("Last used display"), QStringLiteral("lastUsed")},
                        {QStringLiteral("Main display"), QStringLiteral("main")}}));
    form->addRow(
        QStringLiteral("Close"),
        checkbox(QStringLiteral("hideOnPointerExit"), QStringLiteral("When the cursor moves off the panel")),
        QStringLiteral("Off: the panel closes when you click outside it."));
    // The empty label keeps this box in the control column, directly under the one it belongs
    // with.
    form->addRow(QString(),
                 checkbox(QStringLiteral("pinned"), QStringLiteral("Keep it open when I click another app")));

    form->addSection(QStringLiteral("Startup"));
    form->addRow(QStringLiteral("Login"),
                 checkbox(QStringLiteral("launchAtLogin"), QStringLiteral("Open Varnel at login")));
    return form;
}

SettingsForm *SettingsWindow::buildAppearance()
{
    auto *form = new SettingsForm;
    form->addSection(QStringLiteral("Panel"));
    form->addRow(QStringLiteral("Width"),
                 slider(QStringLiteral("panelSize"), 200, 1200, 1, QStringLiteral("pt")));
    form->addRow(QStringLiteral("Opacity"),
                 slider(QStringLiteral("opacity"), 0.3, 1, 100, QStringLiteral("%"), true),
                 QStringLiteral("Lower values let the desktop show through the panel."));
    form->addRow(QStringLiteral("Margins"),
                 slider(QStringLiteral("marginStart"), 0, 120, 1, QStringLiteral("pt")));
    form->addRow(QStringLiteral("Slide"),
                 slider(QStringLiteral("animationDuration"), 0, 1, 100, QStringLiteral("s")),
                 QStringLiteral("How long the panel takes to slide in and out."));
    form->addRow(QStringLiteral("Fullscreen"), checkbox(QStringLiteral("floatAboveFullscreen"),
                                                        QStringLiteral("Float above fullscreen apps")));

    form->addSection(QStringLiteral("Text"));
    Items fonts;
    // fontChoices() gives the value first and Items wants the title first, hence the swap.
    for (const auto &[value, title] : Settings::fontChoices())
        fonts.emplace_back(title, value);
    form->addRow(QStringLiteral("Font"), popUp(QStringLiteral("fontName"), fonts),
                 QStringLiteral("Code keeps its monospaced face whatever you pick."));
    form->addRow(QStringLiteral("Size"), slider(QStringLiteral("fontSize"), 8, 48, 1, QStringLiteral("pt")));
    return form;
}

SettingsForm *SettingsWindow::buildNotes()
{
    auto *form = new SettingsForm;
    form->addSection(QStringLiteral("Layout"));
    m_listStyle = new SegmentedControl(
        {QStringLiteral("Time rail"), QStringLiteral("Rail right"), QStringLiteral("Airy")});
    m_listStyle->setObjectName(QStringLiteral("listStyle"));
    // Emitted only for a choice by the user; setSelected in refresh stays silent, so no signal
    // blocker is needed there.
    connect(m_listStyle, &SegmentedControl::activated, this,
            [this] { controlChanged(QStringLiteral("listStyle")); });
    m_controls.insert(QStringLiteral("listStyle"), m_listStyle);
    form->addRow(
        QStringLiteral("List style"), m_listStyle,
        QStringLiteral("How notes sit on the sheet \u2014 left time rail, rail on the right, or open "
                       "whitespace."));

    m_noteRows = new QSpinBox;
    m_noteRows->setObjectName(QStringLiteral("defaultNoteRows"));
    m_noteRows->setRange(3, 40);
    m_noteRows->setSingleStep(1);
    // Typed digits count once the field is left, not at every keystroke.
    m_noteRows->setKeyboardTracking(false);
    m_noteRows->setMinimumWidth(64);
    connect(m_noteRows, &QSpinBox::valueChanged, this,
            [this] { controlChanged(QStringLiteral("defaultNoteRows")); });
    m_controls.insert(QStringLiteral("defaultNoteRows"), m_noteRows);
    form->addRow(QStringLiteral("New note height"), m_noteRows,
                 QStringLiteral("Rows a note starts at before it grows to fit what you type."));

    m_timestampField = new QLineEdit;
    m_timestampField->setObjectName(QStringLiteral("timestampFormat"));
    m_timestampField->setFixedWidth(200);
    // textEdited is not emitted by setText, so a refresh that fills the field does not start the
    // timer.
    connect(m_timestampField, &QLineEdit::textEdited, this, [this] { m_liveCommit.start(); });
    // Return commits at once instead of waiting for the timer.
    connect(m_timestampField, &QLineEdit::returnPressed, this,
            [this] { controlChanged(QStringLiteral("timestampFormat")); });
    m_controls.insert(QStringLiteral("timestampFormat"), m_timestampField);
    form->addRow(QStringLiteral("Timestamp"), m_timestampField,
                 PlatformText::text(u"settings.timestampHint"));

    form->addSection(QStringLiteral("Storage"));
    auto *folderRow = new QWidget;
    auto *folderLayout = new QHBoxLayout(folderRow);
    folderLayout->setContentsMargins(0, 0, 0, 0);
    folderLayout->setSpacing(8);
    m_notesPathLabel = new QLabel;
    m_notesPathLabel->setObjectName(QStringLiteral("notesPath"));
    QFont small = m_notesPathLabel->font();
    small.setPixelSize(11);
    m_notesPathLabel->setFont(small);
    // A fixed width keeps a long path from widening the row; refresh shortens the text to this
    // width and puts the full path in the tool tip.
    m_notesPathLabel->setFixedWidth(notesPathWidth);
    folderLayout->addWidget(m_notesPathLabel);
    auto *choose = new QPushButton(QStringLiteral("Choose\u2026"));
    choose->setObjectName(QStringLiteral("chooseFolder"));
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &SettingsWindow::chooseFolder);
    folderLayout->addWidget(choose);
    auto *reveal = new QPushButton(QStringLiteral("Reveal"));
    reveal->setObjectName(QStringLiteral("revealFolder"));
    reveal->setAutoDefault(false);
    // The directory is read at the click, not when the pane is built, so it is the one in effect
    // by then. The window only asks for the folder to be shown; whoever receives the signal does
    // it.
    connect(reveal, &QPushButton::clicked, this,
            [this] { emit revealFolderRequested(settings().resolvedNotesDirectory()); });
    folderLayout->addWidget(reveal);
    folderLayout->addStretch();
    form->addRow(QStringLiteral("Folder"), folderRow, PlatformText::text(u"settings.folderHint"));
    return form;
}

// MARK: panes

void SettingsWindow::select(const QString &pane)
{
    // Matches without regard to case, so "notes" finds "Notes". An unknown name changes nothing.
    const QStringList &names = paneNames();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(pane, Qt::CaseInsensitive) != 0)
            continue;
        // setChecked does not emit idClicked, so paneSelected has to be called by hand.
        m_paneButtons->button(int(i))->setChecked(true);
        paneSelected(int(i));
        return;
    }
}

// Gives an empty string if no page is current.
QString SettingsWindow::currentPane() const
{
    return paneNames().value(m_panes->currentIndex());
}

// The one place where a switch takes effect, whether it comes from a click, select() or the
// constructor: page, title, remembered name, window size and focus. Running it twice for the same
// pane does no harm, as the constructor does after restoring a pane.
void SettingsWindow::paneSelected(int index)
{
    m_panes->setCurrentIndex(index);
    const QString name = paneNames().value(index);
    setWindowTitle(name);
    QSettings(stateFilePath(), QSettings::IniFormat).setValue(lastPaneKey, name);
    // Only the height changes, so the window's top edge stays where it is.
    setFixedSize(windowWidth, fittedHeight(name));

    // The keyboard starts at the pane's first control, as it would after a Tab.
    QWidget *pane = m_panes->currentWidget();
    // Starts behind the pane itself, because a scroll area can take the focus too, and ends at the
    // first widget outside the pane.
    for (QWidget *next = pane->nextInFocusChain(); next && next != pane; next = next->nextInFocusChain()) {
        if (!pane->isAncestorOf(next))
            break;
        // isHidden rather than isVisible: before the window is first shown nothing is visible yet,
        // though the controls are not hidden either.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && !next->isHidden()) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

// The form's wanted height plus everything around the pages, capped at 80 % of the screen's
// available height. With 1000 pixels available the limit is 800; a taller form scrolls. Without a
// screen the cap is 640, and an unknown pane keeps the present height.
int SettingsWindow::fittedHeight(const QString &pane) const
{
    const int index = int(paneNames().indexOf(pane));
    const auto *form = qobject_cast<const SettingsForm *>(m_panes->widget(index));
    if (!form)
        return height();
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? int(screen->availableGeometry().height() * 0.8) : 640;
    // The pages' own size hint is taken out of the whole layout's, which leaves the button bar and
    // the line below it.
    const int chrome = layout()->totalSizeHint().height() - m_panes->sizeHint().height();
    return std::min(form->fittingHeight(windowWidth) + chrome, room);
}

void SettingsWindow::present(const std::optional<QString> &pane)
{
    // A hidden window ignores changes to the store, so it has to catch up before it appears.
    refresh();
    if (pane)
        select(*pane);
    applyAppearance();
    // Centred only the first time, so later calls leave the window where the user put it. The pane
    // was selected above, so the size used here is final. A 560 by 400 window on a 1920 by 1000
    // area at the origin goes to 679, 299.
    if (!m_placed) {
        m_placed = true;
        const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect room = screen->availableGeometry();
            move(room.center() - QPoint(width() / 2, height() / 2));
        }
    }
    show();
    raise();
    activateWindow();
}

// MARK: appearance

void SettingsWindow::changeEvent(QEvent *event)
{
    // A new application palette calls for the full update. A change of the window's own palette
    // redraws just the icons, since applyAppearance causes that event itself through setPalette.
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyAppearance();
    if (event->type() == QEvent::PaletteChange)
        refreshPaneIcons();
    QWidget::changeEvent(event);
}

void SettingsWindow::applyAppearance()
{
    // setPalette sends change events before it returns; the flag keeps one of them from starting
    // this function again halfway through.
    if (m_applyingAppearance)
        return;
    m_applyingAppearance = true;
    // Comes first, as the dark test, the faded colour and the segments' style below all read the
    // window's palette.
    setPalette(WindowPalette::forDesktop());
    refreshPaneIcons();
    const bool dark = WindowPalette::isDark(palette());
    QPalette warning = m_hotKeyPreview->palette();
    warning.setColor(QPalette::WindowText, systemOrange(dark));
    m_hotKeyPreview->setPalette(warning);
    QPalette secondary = m_notesPathLabel->palette();
    QColor faded = palette().color(QPalette::WindowText);
    faded.setAlphaF(0.55);
    secondary.setColor(QPalette::WindowText, faded);
    m_notesPathLabel->setPalette(secondary);
    m_listStyle->applyStyle(palette());
    m_applyingAppearance = false;
}

// The icons are drawn in a fixed colour and do not follow the palette, so they are made again at
// each change. A button not added yet is skipped.
void SettingsWindow::refreshPaneIcons()
{
    const QColor tint = palette().color(QPalette::WindowText);
    for (int i = 0; i < int(std::size(panes)); ++i) {
        if (QAbstractButton *button = m_paneButtons->button(i))
            button->setIcon(SymbolIcon::tinted(QString::fromLatin1(panes[i].symbol), tint, 22));
    }
}

// MARK: refresh

void SettingsWindow::setSlider(const QString &key, double value)
{
    if (auto *control = qobject_cast<ValueSlider *>(m_controls.value(key)))
        control->setValue(value);
}

// A value without an item shows the first one: findData gives -1 and max turns it into 0. With
// signals blocked this affects only the display; the record keeps its value.
void SettingsWindow::setPopUp(const QString &key, const QString &value)
{
    auto *control = qobject_cast<QComboBox *>(m_controls.value(key));
    if (!control)
        return;
    const QSignalBlocker blocker(control);
    control->setCurrentIndex(std::max(0, control->findData(value)));
}

// Blocked for the same reason as the pop-ups: toggled would run controlChanged, which writes the
// record and refreshes again.
void SettingsWindow::setChecked(const QString &key, bool on)
{
    auto *control = qobject_cast<QCheckBox *>(m_controls.value(key));
    if (!control)
        return;
    const QSignalBlocker blocker(control);
    control->setChecked(on);
}

// Copies the whole record into the controls, whichever of them changed. It must be able to run at
// any time without writing anything back.
void SettingsWindow::refresh()
{
    const Settings &current = settings();

    m_recorder->setSpec(current.hotKey);
    const bool available = !m_isHotKeyAvailable || m_isHotKeyAvailable();
    m_hotKeyPreview->setText(available ? QString() : unavailableWarning());

    setChecked(QStringLiteral("hotEdgeEnabled"), current.hotEdgeEnabled);
    setSlider(QStringLiteral("hotEdgeDwell"), current.hotEdgeDwell);
    setSlider(QStringLiteral("hotEdgeThickness"), current.hotEdgeThickness);
    setPopUp(QStringLiteral("hotEdgeSpan"), current.hotEdgeSpan);
    // These three only matter while the edge opens the panel, so they are greyed out with the
    // Hover box off.
    for (const char *key : {"hotEdgeDwell", "hotEdgeThickness", "hotEdgeSpan"})
        m_controls.value(QString::fromLatin1(key))->setEnabled(current.hotEdgeEnabled);

    setPopUp(QStringLiteral("openOnScreen"), current.openOnScreen);
    setChecked(QStringLiteral("pinned"), current.pinned);
    setChecked(QStringLiteral("hideOnPointerExit"), current.hideOnPointerExit);
    // Shows what the query reports, not what was last clicked.
    setChecked(QStringLiteral("launchAtLogin"), m_isLaunchAtLoginEnabled && m_isLaunchAtLoginEnabled());

    setPopUp(QStringLiteral("edge"), rawValue(current.edge));
    setSlider(QStringLiteral("panelSize"), current.panelSize);
    setSlider(QStringLiteral("opacity"), current.opacity);
    setSlider(QStringLiteral("marginStart"), current.marginStart);

    // A family named in config.json that is not among the choices is shown as it is.
    auto *fonts = qobject_cast<QComboBox *>(m_controls.value(QStringLiteral("fontName")));
    {
        const QSignalBlocker blocker(fonts);
        // Tried in turn: the stored value in any case, then the title, and last a new item. An
        // added item stays in the list, so the next refresh finds it by value and does not add it
        // again.
        int found = -1;
        for (int i = 0; i < fonts->count() && found < 0; ++i) {
            if (fonts->itemData(i).toString().compare(current.fontName, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0) {
            found = fonts->findText(current.fontName);
            if (found < 0) {
                fonts->addItem(current.fontName, current.fontName);
                found = fonts->count() - 1;
            }
        }
        fonts->setCurrentIndex(found);
    }

    setSlider(QStringLiteral("fontSize"), current.fontSize);
    setSlider(QStringLiteral("animationDuration"), current.animationDuration);
    // An unknown style gives index -1, which shows no segment as selected.
    m_listStyle->setSelected(int(listStyleValues().indexOf(current.listStyle)));
    setChecked(QStringLiteral("floatAboveFullscreen"), current.floatAboveFullscreen);

    {
        // The spin box limits what it shows to 3 to 40. A stored 50 appears as 40, and the blocker
        // keeps that 40 from being written back.
        const QSignalBlocker blocker(m_noteRows);
        m_noteRows->setValue(current.defaultNoteRows);
    }
    // Typing in the field is not overwritten; its pending commit brings the two together.
    if (!m_timestampField->hasFocus())
        m_timestampField->setText(current.timestampFormat);

    const QString path = QDir::toNativeSeparators(current.resolvedNotesDirectory());
    // Cut on the left, since the end of a path tells folders apart best.
    m_notesPathLabel->setText(
        m_notesPathLabel->fontMetrics().elidedText(path, Qt::ElideLeft, m_notesPathLabel->width()));
    m_notesPathLabel->setToolTip(path);
}

// MARK: changes

void SettingsWindow::controlChanged(const QString &key)
{
    // After Return the timer may still be running; stopping it avoids a second commit of the same
    // text.
    m_liveCommit.stop();
    if (key == QLatin1String("launchAtLogin")) {
        // Not a record field, so the receiver is asked to toggle it. The refresh then sets the box
        // from the query, which puts it back if the request had no effect.
        emit launchAtLoginToggleRequested();
        refresh();
        return;
    }

    // Stays empty when the key is unknown or the control holds nothing usable, and then nothing is
    // written. The values are read from the controls up front and copied into the function, so it
    // depends on no widget.
    std::function<void(Settings &)> change;
    if (const auto field = checkboxFields().value(key)) {
        // The casts are used unchecked: a key in one of the tables must be registered in
        // m_controls with a control of the matching class.
        const bool on = qobject_cast<QCheckBox *>(m_controls.value(key))->isChecked();
        change = [field, on](Settings &s) { s.*field = on; };
    } else if (const auto field = sliderFields().value(key)) {
        const double value = qobject_cast<ValueSlider *>(m_controls.value(key))->value();
        // One slider drives both margins: 24 sets marginStart and marginEnd to 24. refresh reads
        // only marginStart, so a different marginEnd in the record is not shown and is replaced at
        // the next change.
        const bool margins = key == QLatin1String("marginStart");
        change = [field, value, margins](Settings &s) {
            s.*field = value;
            if (margins)
                s.marginEnd = value;
        };
    } else if (const auto field = popUpFields().value(key)) {
        const QString value = qobject_cast<QComboBox *>(m_controls.value(key))->currentData().toString();
        change = [field, value](Settings &s) { s.*field = value; };
    } else if (key == QLatin1String("edge")) {
        const QString raw = qobject_cast<QComboBox *>(m_controls.value(key))->currentData().toString();
        if (const std::optional<Edge> edge = edgeFromRawValue(raw))
            change = [edge](Settings &s) { s.edge = *edge; };
    } else if (key == QLatin1String("listStyle")) {
        const int index = m_listStyle->selected();
        // No selection means there is no style to store.
        if (index >= 0) {
            const QString value = listStyleValues().value(index);
            change = [value](Settings &s) { s.listStyle = value; };
        }
    } else if (key == QLatin1String("defaultNoteRows")) {
        const int rows = m_noteRows->value();
        change = [rows](Settings &s) { s.defaultNoteRows = rows; };
    } else if (key == QLatin1String("timestampFormat")) {
        const QString format = m_timestampField->text();
        change = [format](Settings &s) { s.timestampFormat = format; };
    }
    // A malformed config.json takes nothing; the refresh then puts the controls back.
    if (change)
        (void)updateSettings(change);
    refresh();
}

void SettingsWindow::commitHotKey(const QString &spec)
{
    (void)updateSettings([spec](Settings &s) { s.hotKey = spec; });
    // Runs after the new spec was handed over, so the availability query is asked again and the
    // warning appears or goes.
    refresh();
}

void SettingsWindow::chooseFolder()
{
    // One chooser at a time; a second click brings the open one to the front.
    if (m_folderChooser) {
        m_folderChooser->raise();
        return;
    }
    auto *chooser = new QFileDialog(this);
    chooser->setObjectName(QStringLiteral("folderChooser"));
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setLabelText(QFileDialog::Accept, QStringLiteral("Use Folder"));
    chooser->setDirectory(settings().resolvedNotesDirectory());
    chooser->setWindowModality(Qt::WindowModal);
    m_folderChooser = chooser;
    connect(chooser, &QFileDialog::fileSelected, this, &SettingsWindow::folderChosen);
    // Returns at once, with the dialog modal to this window only. The result arrives through
    // fileSelected; cancelling emits nothing and leaves the folder as it was.
    chooser->open();
}

void SettingsWindow::folderChosen(const QString &path)
{
    // An empty path is not a choice and must not replace the stored directory.
    if (path.isEmpty())
        return;
    (void)updateSettings([path](Settings &s) { s.notesDirectory = path; });
    refresh();
}

} // namespace varnel
