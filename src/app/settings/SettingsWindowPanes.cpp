// The Settings window's three panes and the controls they are made of.

#include "app/settings/HotKeyRecorder.h"
#include "app/settings/SegmentedControl.h"
#include "app/settings/SettingsForm.h"
#include "app/settings/SettingsWindow.h"
#include "app/settings/ValueSlider.h"
#include "model/PlatformText.h"
#include "model/Settings.h"
#include "panel/PanelFrames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

namespace varnel {

namespace {

using Items = std::vector<std::pair<QString, QString>>; // (title, stored value)

constexpr int notesPathWidth = 190;

} // namespace

ValueSlider *SettingsWindow::slider(const QString &key, double minimum, double maximum, int stepsPerUnit,
                                    const QString &unit, bool percent)
{
    auto *control = new ValueSlider(key, minimum, maximum, stepsPerUnit, {unit, percent});
    connect(control, &ValueSlider::valueChanged, this, [this, key] { controlChanged(key); });
    // A drag is written once, when the slider is let go.
    connect(control->slider(), &QSlider::sliderReleased, this, [this, key] { controlChanged(key); });
    m_controls.insert(key, control);
    return control;
}

QCheckBox *SettingsWindow::checkbox(const QString &key, const QString &title)
{
    auto *control = new QCheckBox(title);
    control->setObjectName(key);
    connect(control, &QCheckBox::toggled, this, [this, key] { controlChanged(key); });
    m_controls.insert(key, control);
    return control;
}

QComboBox *SettingsWindow::popUp(const QString &key, const Items &items)
{
    auto *control = new QComboBox;
    control->setObjectName(key);
    for (const auto &[title, value] : items)
        control->addItem(title, value);
    connect(control, &QComboBox::currentIndexChanged, this, [this, key] { controlChanged(key); });
    m_controls.insert(key, control);
    return control;
}

SettingsForm *SettingsWindow::buildGeneral()
{
    auto *form = new SettingsForm;

    form->addSection(QStringLiteral("Keyboard"));
    auto *hotKeyRow = new QWidget;
    auto *hotKeyLayout = new QHBoxLayout(hotKeyRow);
    hotKeyLayout->setContentsMargins(0, 0, 0, 0);
    hotKeyLayout->setSpacing(8);
    m_recorder = new HotKeyRecorder;
    m_recorder->setObjectName(QStringLiteral("hotKey"));
    connect(m_recorder, &HotKeyRecorder::recorded, this, &SettingsWindow::commitHotKey);
    hotKeyLayout->addWidget(m_recorder);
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
    form->addRow(
        QStringLiteral("Width"),
        // From the narrowest panel that is ever shown: a smaller value would move the
        // slider and change nothing on screen.
        slider(QStringLiteral("panelSize"), PanelFrames::minimumWidth, 1200, 1, QStringLiteral("pt")));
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
    connect(m_timestampField, &QLineEdit::textEdited, this, [this] { m_liveCommit.start(); });
    connect(m_timestampField, &QLineEdit::returnPressed, this,
            [this] { controlChanged(QStringLiteral("timestampFormat")); });
    // Leaving the field commits what it holds and shows what is in effect: a blank format
    // means the default, and the field then says which.
    connect(m_timestampField, &QLineEdit::editingFinished, this, [this] {
        if (m_liveCommit.isActive() || m_timestampField->text() != settings().timestampFormat)
            controlChanged(QStringLiteral("timestampFormat"));
        m_timestampField->setText(settings().timestampFormat);
    });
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
    connect(reveal, &QPushButton::clicked, this,
            [this] { emit revealFolderRequested(settings().resolvedNotesDirectory()); });
    folderLayout->addWidget(reveal);
    folderLayout->addStretch();
    form->addRow(QStringLiteral("Folder"), folderRow, PlatformText::text(u"settings.folderHint"));
    return form;
}

} // namespace varnel
