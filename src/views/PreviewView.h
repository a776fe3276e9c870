#pragma once

#include <QTextBrowser>
#include <QUrl>

class QLabel;

namespace varnel {

struct StyledText;

// The Markdown preview of a note: read-only rendered text with its links in the link
// colour and underlined. A click on a link (or Return on one reached with Tab) reports it
// and goes nowhere by itself; what opens it is the owner's business. A notice line at the
// bottom says what became of a link that could not be opened.
class PreviewView : public QTextBrowser {
    Q_OBJECT

public:
    explicit PreviewView(QWidget *parent = nullptr);

    // Shows the rendered note from its top and clears the notice.
    void showText(const StyledText &rendered);
    // Empty hides the line.
    void setNotice(const QString &text);
    QString notice() const;
    // Colours again for the appearance in effect; the links keep theirs.
    void refreshColors(const QColor &text);

signals:
    void linkActivated(const QUrl &url);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void styleLinks();
    void placeNotice();

    QLabel *m_notice;
};

} // namespace varnel
