#pragma once
// A caption that opens what it names, as a link does: a click on it, or Enter or
// Space while it has the focus, raises Activated. It takes the focus by Tab only (a
// click leaves the focus where it was), and a screen reader reads it as a link named
// by its caption and the value it stands for ("Deepest 98 FT"), which it can press.

#include <QLabel>

namespace kvl {

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(const QString& caption, QWidget* parent = nullptr);

    // The value the link leads to, shown beside it; a reader hears it with the caption.
    void SetValue(const QString& value);
    const QString& Value() const { return value_; }

signals:
    void Activated();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString value_;
};

} // namespace kvl
