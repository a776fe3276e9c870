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
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace varnel {

namespace {

constexpr int windowWidth = 560;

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

// Deeper on a light background and brighter on a dark one, so the hot key warning stays readable
// in both.
QColor systemOrange(bool dark)
{
    return dark ? QColor(255, 159, 10) : QColor(230, 120, 0);
}

} // namespace

SettingsWindow::SettingsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_paneButtons(new QButtonGroup(this)), m_panes(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("settingsWindow"));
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
        // In the Tab chain, so every pane can be reached without a mouse; the arrow keys
        // move between them as between the tabs of a tab bar.
        button->setFocusPolicy(Qt::StrongFocus);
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
    m_storeProblem = new QLabel(this);
    m_storeProblem->setObjectName(QStringLiteral("storeProblem"));
    m_storeProblem->setWordWrap(true);
    m_storeProblem->setContentsMargins(20, 6, 20, 12);
    m_storeProblem->setTextFormat(Qt::PlainText);
    m_storeProblem->hide();
    column->addWidget(m_storeProblem);

    m_panes->addWidget(buildGeneral());
    m_panes->addWidget(buildAppearance());
    m_panes->addWidget(buildNotes());
    connect(m_paneButtons, &QButtonGroup::idClicked, this, &SettingsWindow::paneSelected);
    // The panes as the tabs of a dialog: Ctrl+Tab and Ctrl+PageDown go to the next, with
    // Shift or PageUp to the one before, round the end.
    const auto step = [this](int by) {
        return [this, by] {
            const int count = int(std::size(panes));
            select(paneNames().value((m_panes->currentIndex() + by + count) % count));
        };
    };
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, step(+1));
    for (const QKeySequence &key :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, step(-1));
    // Escape and Ctrl+W close it, which without a window manager is the only way to.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &QWidget::close);

    m_liveCommit.setSingleShot(true);
    m_liveCommit.setInterval(500);
    connect(&m_liveCommit, &QTimer::timeout, this,
            [this] { controlChanged(QStringLiteral("timestampFormat")); });

    // A reload of config.json, the tray's Keep Panel Open or a hot key changes the record
    // while the window is open. A hidden window catches up when it is shown again.
    connect(&SettingsStore::instance(), &SettingsStore::changed, this, [this] {
        // A change got through (a reload of a mended file among them): the word about the
        // one that did not is old news.
        showStoreProblem(QString());
        if (isVisible())
            refresh();
    });
    if (DesktopSettings *desktop = Access::desktopSettings())
        connect(desktop, &DesktopSettings::changed, this, &SettingsWindow::applyAppearance);

    applyAppearance();
    refresh();

    m_paneButtons->button(0)->setChecked(true);
    m_panes->setCurrentIndex(0);
    const QString remembered = QSettings(stateFilePath(), QSettings::IniFormat).value(lastPaneKey).toString();
    if (!remembered.isEmpty())
        select(remembered);
    paneSelected(m_panes->currentIndex());
}

SettingsWindow::~SettingsWindow()
{
    // Closing the window with the timestamp field focused takes the focus away while
    // QWidget's destructor runs, after this object's members are gone: its
    // editingFinished must not reach them.
    m_timestampField->disconnect(this);
}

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

void SettingsWindow::paneSelected(int index)
{
    m_panes->setCurrentIndex(index);
    // One Tab stop for the bar, the pane shown, as in a tab bar; the arrows reach the others.
    for (QAbstractButton *button : m_paneButtons->buttons())
        button->setFocusPolicy(m_paneButtons->id(button) == index ? Qt::StrongFocus : Qt::ClickFocus);
    const QString name = paneNames().value(index);
    setWindowTitle(name);
    QSettings(stateFilePath(), QSettings::IniFormat).setValue(lastPaneKey, name);
    // Only the height changes, so the window's top edge stays where it is, unless the
    // taller window would then reach below its screen: it moves up just enough.
    setFixedSize(windowWidth, fittedHeight(name));
    keepOnScreen();

    // The keyboard starts at the pane's first control, as it would after a Tab.
    QWidget *pane = m_panes->currentWidget();
    for (QWidget *next = pane->nextInFocusChain(); next && next != pane; next = next->nextInFocusChain()) {
        if (!pane->isAncestorOf(next))
            break;
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && !next->isHidden()) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
}

void SettingsWindow::keepOnScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || !m_placed)
        return;
    const QRect room = screen->availableGeometry();
    // The frame has the title bar; before the window manager has framed the window it is
    // the window itself.
    const QRect frame = frameGeometry();
    const int below = frame.bottom() - room.bottom();
    if (below > 0)
        move(x(), std::max(y() - below, room.top() + (y() - frame.top())));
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
    refresh();
    if (pane)
        select(*pane);
    applyAppearance();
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
    keepOnScreen();
    show();
    raise();
    activateWindow();
}

// MARK: appearance

void SettingsWindow::changeEvent(QEvent *event)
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
    if (event->type() == QEvent::PaletteChange)
        refreshPaneIcons();
    QWidget::changeEvent(event);
}

void SettingsWindow::applyAppearance()
{
    if (m_applyingAppearance)
        return;
    m_applyingAppearance = true;
    setPalette(WindowPalette::forDesktop());
    refreshPaneIcons();
    const bool dark = WindowPalette::isDark(palette());
    QPalette warning = m_hotKeyPreview->palette();
    warning.setColor(QPalette::WindowText, systemOrange(dark));
    m_hotKeyPreview->setPalette(warning);
    m_storeProblem->setPalette(warning);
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

void SettingsWindow::refresh()
{
    const Settings &current = settings();

    m_recorder->setSpec(current.hotKey);
    const bool available = !m_isHotKeyAvailable || m_isHotKeyAvailable();
    const QString warning = available ? QString() : unavailableWarning();
    if (warning != m_hotKeyPreview->text()) {
        m_hotKeyPreview->setText(warning);
        // The warning may take a second line: the window grows with it rather than the
        // pane scrolling.
        refit();
    }

    setChecked(QStringLiteral("hotEdgeEnabled"), current.hotEdgeEnabled);
    setSlider(QStringLiteral("hotEdgeDwell"), current.hotEdgeDwell);
    setSlider(QStringLiteral("hotEdgeThickness"), current.hotEdgeThickness);
    setPopUp(QStringLiteral("hotEdgeSpan"), current.hotEdgeSpan);
    for (const char *key : {"hotEdgeDwell", "hotEdgeThickness", "hotEdgeSpan"})
        m_controls.value(QString::fromLatin1(key))->setEnabled(current.hotEdgeEnabled);

    setPopUp(QStringLiteral("openOnScreen"), current.openOnScreen);
    setChecked(QStringLiteral("pinned"), current.pinned);
    setChecked(QStringLiteral("hideOnPointerExit"), current.hideOnPointerExit);
    setChecked(QStringLiteral("launchAtLogin"), m_isLaunchAtLoginEnabled && m_isLaunchAtLoginEnabled());

    setPopUp(QStringLiteral("edge"), rawValue(current.edge));
    setSlider(QStringLiteral("panelSize"), current.panelSize);
    setSlider(QStringLiteral("opacity"), current.opacity);
    setSlider(QStringLiteral("marginStart"), current.marginStart);

    // A family named in config.json that is not among the choices is shown as it is.
    auto *fonts = qobject_cast<QComboBox *>(m_controls.value(QStringLiteral("fontName")));
    {
        const QSignalBlocker blocker(fonts);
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
    m_listStyle->setSelected(int(listStyleValues().indexOf(current.listStyle)));
    setChecked(QStringLiteral("floatAboveFullscreen"), current.floatAboveFullscreen);

    {
        const QSignalBlocker blocker(m_noteRows);
        m_noteRows->setValue(current.defaultNoteRows);
    }
    // Typing in the field is not overwritten; its pending commit brings the two together.
    if (!m_timestampField->hasFocus())
        m_timestampField->setText(current.timestampFormat);

    const QString path = QDir::toNativeSeparators(current.resolvedNotesDirectory());
    m_notesPathLabel->setText(
        m_notesPathLabel->fontMetrics().elidedText(path, Qt::ElideLeft, m_notesPathLabel->width()));
    m_notesPathLabel->setToolTip(path);
}

// MARK: changes

void SettingsWindow::controlChanged(const QString &key)
{
    m_liveCommit.stop();
    if (key == QLatin1String("launchAtLogin")) {
        emit launchAtLoginToggleRequested();
        refresh();
        return;
    }

    std::function<void(Settings &)> change;
    if (const auto field = checkboxFields().value(key)) {
        const bool on = qobject_cast<QCheckBox *>(m_controls.value(key))->isChecked();
        change = [field, on](Settings &s) { s.*field = on; };
    } else if (const auto field = sliderFields().value(key)) {
        const double value = qobject_cast<ValueSlider *>(m_controls.value(key))->value();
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
        store(change);
    refresh();
}

void SettingsWindow::store(const std::function<void(Settings &)> &change)
{
    if (updateSettings(change))
        return;
    // Only a refusal costs the second read, to say why.
    const LoadOutcome outcome = Settings::load();
    const QString why = outcome.error ? outcome.error->description : QString();
    switch (outcome.kind) {
    case LoadOutcome::Kind::malformed:
        showStoreProblem(QStringLiteral("\u26A0\uFE0E Not saved: config.json could not be read. ") + why +
                         QStringLiteral(" Fix the file and choose Reload Configuration."));
        break;
    case LoadOutcome::Kind::unreadable:
        showStoreProblem(QStringLiteral("\u26A0\uFE0E Not saved: ") + why +
                         QStringLiteral(" The change holds until Varnel quits."));
        break;
    case LoadOutcome::Kind::loaded:
    case LoadOutcome::Kind::createdDefault:
        showStoreProblem(QStringLiteral("\u26A0\uFE0E Not saved: config.json could not be written."));
        break;
    }
}

void SettingsWindow::showStoreProblem(const QString &text)
{
    if (text == m_storeProblem->text() && m_storeProblem->isHidden() == text.isEmpty())
        return;
    m_storeProblem->setText(text);
    m_storeProblem->setVisible(!text.isEmpty());
    // The line takes its room from the window, not from the pane.
    refit();
}

void SettingsWindow::refit()
{
    // Not while the window is being built: the pane's own selection fits it then.
    if (m_panes->count() < int(std::size(panes)))
        return;
    setFixedSize(windowWidth, fittedHeight(currentPane()));
    keepOnScreen();
}

void SettingsWindow::commitHotKey(const QString &spec)
{
    store([spec](Settings &s) { s.hotKey = spec; });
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
    if (path.isEmpty())
        return;
    // Said before the switch: in a folder that cannot be written, no typing would be kept.
    if (const QFileInfo folder(path); folder.exists() && !folder.isWritable()) {
        auto *warning =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("Varnel"),
                            QStringLiteral("\u201C%1\u201D is read-only").arg(QDir::toNativeSeparators(path)),
                            QMessageBox::NoButton, this);
        warning->setObjectName(QStringLiteral("readOnlyFolderWarning"));
        warning->setInformativeText(QStringLiteral(
            "Varnel cannot save notes there: what you type would not be kept. Choose a folder you can "
            "write to, or use this one only to read the notes in it."));
        warning->setAttribute(Qt::WA_DeleteOnClose);
        warning->setWindowModality(Qt::WindowModal);
        QPushButton *use = warning->addButton(QStringLiteral("Use It Anyway"), QMessageBox::AcceptRole);
        QPushButton *cancel = warning->addButton(QMessageBox::Cancel);
        warning->setDefaultButton(cancel);
        connect(warning, &QMessageBox::buttonClicked, this, [this, path, use](QAbstractButton *button) {
            if (button == use)
                switchFolder(path);
        });
        m_folderWarning = warning;
        warning->open();
        return;
    }
    switchFolder(path);
}

void SettingsWindow::switchFolder(const QString &path)
{
    store([path](Settings &s) { s.notesDirectory = path; });
    refresh();
}

} // namespace varnel
