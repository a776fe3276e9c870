#pragma once

#include <QColor>
#include <QString>

namespace varnel {

enum class Appearance { light, dark };

// A colour with a light and a dark variant. Resolving it picks the variant for the
// appearance and, with increase contrast on, moves its alpha halfway to opaque.
struct DynamicColor {
    QColor light;
    QColor dark;

    QColor resolved(Appearance appearance) const;
    // For the desktop's current appearance.
    QColor resolved() const;
};

// The named colours of the panel, the cards, the search field and the palette. Each is
// made once, on first use; the dynamic ones re-resolve for every appearance.
class UI {
public:
    UI() = delete;

    static DynamicColor dynamic(const QColor &light, const QColor &dark);
    static Appearance appearance();

    static const DynamicColor &primaryText();
    static const DynamicColor &bodyText();
    static const DynamicColor &secondaryText();
    static const DynamicColor &tertiaryText();
    static const DynamicColor &ageText();
    static const DynamicColor &placeholderText();
    static const DynamicColor &struckText();
    static const DynamicColor &slabBorder();
    static const DynamicColor &rule();
    static const DynamicColor &ruleBetween();
    static const DynamicColor &rowHover();
    static const DynamicColor &codeFill();
    static const DynamicColor &codeText();
    // Links in the preview, as the desktop's link colour reads on the slab.
    static const DynamicColor &link();
    static const DynamicColor &chipFill();
    static const DynamicColor &chipBorder();
    static const DynamicColor &searchFill();
    static const DynamicColor &searchBorder();
    static const DynamicColor &paletteBorder();
    static const DynamicColor &hairline();
    static const DynamicColor &keycapFill();
    static const DynamicColor &controlFill();
    static const DynamicColor &checkboxStroke();
    // Opaque panel and palette fill where the slab cannot be translucent.
    static const DynamicColor &slabOpaque();

    // The same in both appearances and never adjusted for contrast.
    static QColor findCurrent();
    static QColor findOther();
    static QColor findCurrentText();

    // The desktop's accent colour (the one the desktop settings publish, else the
    // palette's highlight) and the text that reads on it.
    static QColor accent();
    static QColor onAccent();
    // What warns of an action that cannot be undone (deleting a note).
    static QColor destructive() { return QColor(255, 59, 48); }

    // A colour as a style sheet writes it.
    static QString css(const QColor &color);
};

} // namespace varnel
