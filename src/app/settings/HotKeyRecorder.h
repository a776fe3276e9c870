#pragma once

#include <QPushButton>
#include <QString>
#include <QTimer>
#include <functional>

namespace varnel {

// The button that sets a global hot key. Clicked, it listens for the next key press in the
// whole application and turns it into a hot key text ("ctrl+opt+e", modifiers in a fixed
// order). While it listens the global hot keys are suspended through the pause hooks, so
// pressing the current hot key records it instead of toggling the panel. Every start is
// matched by exactly one stop: a click, Escape, an accepted combination, the window
// losing the focus, the button being hidden, or its destruction.
class HotKeyRecorder : public QPushButton {
    Q_OBJECT

public:
    explicit HotKeyRecorder(QWidget *parent = nullptr);
    ~HotKeyRecorder() override;

    // The hot key shown while idle. Set while recording, it shows once recording ends.
    QString spec() const { return m_spec; }
    void setSpec(const QString &spec);

    // Called on start and on stop; typically the hot key centre's pause and resume.
    void setPauseHooks(std::function<void()> pause, std::function<void()> resume);

    bool isRecording() const { return m_recording; }
    void start();
    void stop();

    // The idle title: the spelled form of a hot key text, or the text as it is.
    static QString title(const QString &spec);

    // How long recording waits for a key before it says the key may be held elsewhere:
    // on X11 a key another program has grabbed never reaches the recorder at all.
    static constexpr int silenceHintDelay = 3000;
    static QString silenceHint();

signals:
    // An accepted combination; recording has already stopped and spec() holds it.
    void recorded(const QString &spec);
    // Recording ended without a combination (Escape, a click, focus lost, hidden).
    void cancelled();
    // A key press that makes no hot key; recording goes on.
    void refused();
    void recordingChanged(bool recording);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void clickedWhileIdleOrRecording();
    // True when the press was taken (every press is, while recording).
    bool keyPressed(const QKeyEvent &event);
    void cancel();
    void showIdleTitle();

    QString m_spec;
    bool m_recording = false;
    std::function<void()> m_pause;
    std::function<void()> m_resume;
    QTimer m_silence;
};

} // namespace varnel
