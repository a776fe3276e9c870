#pragma once

#include "model/Edge.h"
#include "views/PanelRootView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <optional>
#include <utility>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace varnel {

class ElidingLabel;
class FadingClipView;
class SheetCanvas;
class PointerButton;
class PointerPopUpButton;
class PreviewView;
class ResizeGrip;
class SearchField;
class SlabView;
struct Settings;

// What the panel shows around the notes: the slab, the top row (new note, the search
// field, settings), the sheet's scroll area, the preview, the status row (count or
// warning, hidden notes, pin) and the resize grip, mirrored with the docked edge.
class PanelChrome : public PanelRootView {
    Q_OBJECT

public:
    // A hidden note as its menu lists it.
    struct HiddenNote {
        QString id;
        QString title;
    };

    // An opaque chrome paints its slab without translucency (no compositor).
    explicit PanelChrome(bool opaque, QWidget *parent = nullptr);

    // The notes scroll area and the canvas over its viewport, on which the sheet's
    // owner places the cards by their heights and by how far the sheet is scrolled.
    FadingClipView *notesScroll() const;
    SheetCanvas *sheetCanvas() const;
    PreviewView *previewView() const;
    SearchField *searchField() const;

    // Edge, opacity and pin as the settings say.
    void apply(const Settings &settings);
    // Resolves the colours again, for the appearance and contrast in effect.
    void refreshColors();

    // The status line: the match count while a query (already trimmed) is present, else the
    // index warning, else the number of notes.
    static QString statusLine(const QString &query, qsizetype hits, qsizetype notesWithHits,
                              bool indexWriteFailed, qsizetype noteCount);
    void setStatusText(const QString &text);
    QString statusText() const;

    void setHiddenNotes(const QList<HiddenNote> &notes);

    // The height that shows every card with the rows around them; nothing before the sheet
    // was laid out.
    std::optional<double> naturalHeight() const;

    // "WxH@X" of the resize grip.
    QString gripFrameDescription() const;
    // Frames of the search field, the sheet's scroll area, viewport, document, stack and
    // first card, for the state report.
    QString layoutDebugDescription() const;

signals:
    void newNoteClicked();
    void settingsClicked();
    void pinClicked();
    // While dragging (finished false) and once on release (finished true).
    void resizeDragged(qreal width, bool finished);
    void restoreRequested(const QString &id);
    void deleteRequested(const QString &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // In a narrow panel the New Note chip shows only its plus, so the search field keeps
    // room for a query and its count.
    void fitTopRow();

    void buildTopRow();
    void buildSheet();
    void buildPreview();
    void buildStatusRow();
    void buildGrip(QGridLayout &grid);
    void applyTopRowOrder(Edge edge);
    void applyRootInsets(Edge edge);
    void placeGrip(Edge edge);
    void refreshPinButton(bool pinned);

    QPointer<SlabView> m_slab;
    QPointer<PointerButton> m_newNoteButton;
    QPointer<PointerButton> m_settingsButton;
    QPointer<ElidingLabel> m_statusLabel;
    QPointer<PointerPopUpButton> m_hiddenButton;
    QPointer<PointerButton> m_pinButton;
    QPointer<ResizeGrip> m_grip;
    QPointer<PreviewView> m_previewView;
    QPointer<FadingClipView> m_notesScroll;
    QPointer<SheetCanvas> m_sheetCanvas;
    QPointer<QWidget> m_topRow;
    QPointer<QWidget> m_statusRow;
    QPointer<QWidget> m_column;
    QPointer<SearchField> m_searchField;
    // The column and the grip lie over the slab in the grid, each in a lane whose margins
    // and alignment put it on the inner side.
    QPointer<QHBoxLayout> m_columnLane;
    QPointer<QVBoxLayout> m_gripLane;
    bool m_pinned = false;
};

} // namespace varnel
