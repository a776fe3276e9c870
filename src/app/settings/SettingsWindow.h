#pragma once

#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class QSpinBox;
class QStackedWidget;

namespace varnel {

class HotKeyRecorder;
class SegmentedControl;
class SettingsForm;
class ValueSlider;
struct Settings;

// The Settings window: three panes (General, Appearance, Notes) of controls for the
// settings record. Every change is written through at once with updateSettings, and the
// window then shows the settings in effect again, so a change config.json refuses (a
// malformed file) snaps back. Whoever follows a setting learns of the change from the
// settings store, not from here. The autostart checkbox and the folder's Reveal are the
// owner's business: the window only asks.
//
// Controls carry the name of the settings field they edit as their object name (a
// slider's value label the name followed by ".display").
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    explicit SettingsWindow(QWidget *parent = nullptr);
    ~SettingsWindow() override;

    static const QStringList &paneNames();
    // Where the last pane shown is remembered, under the key "settingsLastPane".
    static QString stateFilePath();

    // Sets every control from the settings in effect.
    void refresh();
    // Selects the pane of that name, ignoring case; an unknown name changes nothing.
    void select(const QString &pane);
    QString currentPane() const;
    // Refreshes, selects the pane when one is named, and brings the window forward.
    void present(const std::optional<QString> &pane = std::nullopt);

    // Asked by refresh: whether the hot key in effect is registered (the warning next to
    // the recorder shows when not), and whether autostart is on.
    void setHotKeyAvailability(std::function<bool()> query);
    void setLaunchAtLoginStatus(std::function<bool()> query);

    HotKeyRecorder *hotKeyRecorder() const { return m_recorder; }
    QLabel *hotKeyPreview() const { return m_hotKeyPreview; }
    // The folder chooser while it is open.
    QFileDialog *folderChooser() const { return m_folderChooser; }
    // The warning about a chosen folder that cannot be written, while it is open.
    QMessageBox *folderWarning() const { return m_folderWarning; }
    // The height the window takes for a pane: the pane's form, at most 80 % of the screen.
    int fittedHeight(const QString &pane) const;

    static QString unavailableWarning();
    // The line under the panes saying the last change could not be stored, and why;
    // hidden while changes are stored.
    QLabel *storeProblem() const { return m_storeProblem; }

signals:
    void launchAtLoginToggleRequested();
    void revealFolderRequested(const QString &path);

protected:
    void changeEvent(QEvent *event) override;

private:
    SettingsForm *buildGeneral();
    SettingsForm *buildAppearance();
    SettingsForm *buildNotes();
    ValueSlider *slider(const QString &key, double minimum, double maximum, int stepsPerUnit,
                        const QString &unit, bool percent = false);
    QCheckBox *checkbox(const QString &key, const QString &title);
    // Titles with the stored value of each.
    QComboBox *popUp(const QString &key, const std::vector<std::pair<QString, QString>> &items);

    void paneSelected(int index);
    // Moves the window up where its bottom would be below its screen's usable area.
    void keepOnScreen();
    // Fits the window's height to the pane shown, as when it was selected.
    void refit();
    void controlChanged(const QString &key);
    void commitHotKey(const QString &spec);
    // Writes the change through and says so under the panes when config.json refused it.
    void store(const std::function<void(Settings &)> &change);
    void showStoreProblem(const QString &text);
    void chooseFolder();
    void folderChosen(const QString &path);
    void switchFolder(const QString &path);
    void applyAppearance();
    void refreshPaneIcons();
    void setSlider(const QString &key, double value);
    void setPopUp(const QString &key, const QString &value);
    void setChecked(const QString &key, bool on);

    std::function<bool()> m_isHotKeyAvailable;
    std::function<bool()> m_isLaunchAtLoginEnabled;
    QHash<QString, QWidget *> m_controls;
    QButtonGroup *m_paneButtons;
    QStackedWidget *m_panes;
    HotKeyRecorder *m_recorder = nullptr;
    QLabel *m_hotKeyPreview = nullptr;
    QLabel *m_notesPathLabel = nullptr;
    QLabel *m_storeProblem = nullptr;
    QLineEdit *m_timestampField = nullptr;
    QSpinBox *m_noteRows = nullptr;
    SegmentedControl *m_listStyle = nullptr;
    QTimer m_liveCommit;
    QPointer<QFileDialog> m_folderChooser;
    QPointer<QMessageBox> m_folderWarning;
    bool m_placed = false;
    bool m_applyingAppearance = false;
};

} // namespace varnel
