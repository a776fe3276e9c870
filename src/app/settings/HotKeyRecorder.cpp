#include "app/settings/HotKeyRecorder.h"

#include "model/HotKeyChord.h"
#include "model/PlatformText.h"
#include "platform/KeyCodes.h"

#include <QApplication>
#include <QKeyEvent>

namespace varnel {

namespace {

constexpr quint16 escapeKeyCode = 53;

// Presses of a modifier alone belong to the combination still being held.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    // A key Qt cannot name is swallowed like a modifier, without a beep or a refusal.
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

} // namespace

HotKeyRecorder::HotKeyRecorder(QWidget *parent) : QPushButton(parent)
{
    setMinimumWidth(200);
    setAutoDefault(false);
    const QString help = QStringLiteral("Click, then press the new shortcut. Escape cancels.");
    setAccessibleDescription(help);
    setToolTip(help);
    connect(this, &QPushButton::clicked, this, &HotKeyRecorder::clickedWhileIdleOrRecording);
    m_silence.setSingleShot(true);
    m_silence.setInterval(silenceHintDelay);
    connect(&m_silence, &QTimer::timeout, this, [this] {
        if (!m_recording)
            return;
        setText(silenceHint());
        setAccessibleName(silenceHint());
    });
    showIdleTitle();
}

QString HotKeyRecorder::silenceHint()
{
    return QStringLiteral("No key came \u2014 another program may hold it");
}

HotKeyRecorder::~HotKeyRecorder()
{
    // Quietly: whoever listens may be half destroyed with this button's window.
    if (m_recording) {
        blockSignals(true);
        // Blocking signals does not affect the resume hook, so the global hot keys still come
        // back.
        stop();
    }
}

void HotKeyRecorder::setSpec(const QString &spec)
{
    m_spec = spec;
    // While recording, the button shows its prompt or a refusal; stop() brings the new title in
    // later.
    if (!m_recording)
        showIdleTitle();
}

void HotKeyRecorder::setPauseHooks(std::function<void()> pause, std::function<void()> resume)
{
    m_pause = std::move(pause);
    m_resume = std::move(resume);
}

QString HotKeyRecorder::title(const QString &spec)
{
    const std::optional<HotKeyChord> chord = HotKeyChord::parse(spec);
    // Text that does not parse is shown unchanged, so a bad setting stays visible.
    return chord ? chord->spelled() : spec;
}

void HotKeyRecorder::showIdleTitle()
{
    setText(title(m_spec));
    setAccessibleName(title(m_spec));
}

void HotKeyRecorder::clickedWhileIdleOrRecording()
{
    if (m_recording)
        cancel();
    else
        start();
}

void HotKeyRecorder::start()
{
    if (m_recording)
        return;
    m_recording = true;
    if (m_pause)
        m_pause();
    setText(QStringLiteral("Press keys\u2026"));
    setAccessibleName(QStringLiteral("Recording. Press the new shortcut."));
    // Every key press of the application, before any shortcut or focus change sees it.
    qApp->installEventFilter(this);
    m_silence.start();
    emit recordingChanged(true);
}

void HotKeyRecorder::stop()
{
    if (!m_recording)
        return;
    m_recording = false;
    m_silence.stop();
    qApp->removeEventFilter(this);
    if (m_resume)
        m_resume();
    showIdleTitle();
    emit recordingChanged(false);
}

void HotKeyRecorder::cancel()
{
    if (!m_recording)
        return;
    // Listeners therefore get recordingChanged(false) before cancelled(), and the hot keys are
    // already resumed by then.
    stop();
    emit cancelled();
}

void HotKeyRecorder::hideEvent(QHideEvent *event)
{
    // A recorder nobody sees must not go on taking the keyboard.
    cancel();
    QPushButton::hideEvent(event);
}

bool HotKeyRecorder::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_recording)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so no shortcut of a menu or a window fires instead of the key press.
        event->accept();
        return true;
    case QEvent::KeyPress:
        return keyPressed(static_cast<const QKeyEvent &>(*event));
    case QEvent::KeyRelease:
        // Taken like the presses, so the focused widget does not get a release whose press it
        // never saw.
        return true;
    case QEvent::WindowDeactivate:
        // The filter sees every window of the application being deactivated, but only this
        // button's own window ends the recording.
        if (watched == window())
            cancel();
        return false;
    default:
        return false;
    }
}

bool HotKeyRecorder::keyPressed(const QKeyEvent &event)
{
    // Modifiers count too: held for a key that another program then takes, they are all
    // that arrives, and the hint follows them.
    m_silence.start();
    if (isModifierKey(event.key()))
        return true;
    const KeyPress press = KeyCodes::fromEvent(event);
    const quint32 modifiers = press.hotKeyModifiers;
    const bool control = modifiers & HotKeyChord::controlMask;
    const bool option = modifiers & HotKeyChord::optionMask;
    const bool shift = modifiers & HotKeyChord::shiftMask;
    const bool command = modifiers & HotKeyChord::commandMask;

    if (press.keyCode == escapeKeyCode && !control && !option && !command) {
        cancel();
        return true;
    }
    // The grammar has no names for the keypad's keys; taken as the main row's, the key
    // bound would not be the one pressed.
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    const std::optional<QString> text =
        press.keyCode && !keypad ? HotKeyChord::string(*press.keyCode, control, option, shift, command)
                                 : std::nullopt;
    if (!text) {
        QApplication::beep();
        setText(PlatformText::text(u"recorder.refused"));
        emit refused();
        return true;
    }
    // Stopped first: the old keys are back before the owner registers the new ones.
    stop();
    setSpec(*text);
    emit recorded(*text);
    return true;
}

} // namespace varnel
