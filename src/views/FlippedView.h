#pragma once

#include <QWidget>

namespace varnel {

// A plain container whose origin is its top left corner, so its content hangs from the
// top. Qt's coordinates already run that way; the class names the role in the view tree.
class FlippedView : public QWidget {
    Q_OBJECT
public:
    explicit FlippedView(QWidget *parent = nullptr);
};

} // namespace varnel
