// A native Wayland window of our own that prints, one line each, the input it receives:
//   ready                       shown and active (it has the keyboard)
//   motion X Y                  pointer position in the window (at 0, 0 on a borderless output)
//   button-press N / button-release N      1 left, 3 right
//   key-press NAME "TEXT" / key-release NAME   the keysym's name and, for a press, the text it
//                               types in quotes when it types a printable one
//   closed                      the window was asked to close (it then exits)
//   close-refused               the same, with --refuse-close: it stays, as a window that asks
//                               its user something does
// The Wayland end-to-end tests compare this record with what a task list typed and clicked.

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <xkbcommon/xkbcommon.h>

#include <cstdio>

namespace {

class Receiver final : public QWidget {
public:
    explicit Receiver(bool refuseClose) : m_refuseClose(refuseClose) {
        setWindowTitle(QStringLiteral("velmorin-receiver"));
        setMouseTracking(true);
        resize(800, 600);
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_ready) {
            m_ready = true;
            print("ready");
        }
        QWidget::changeEvent(event);
    }
    void enterEvent(QEnterEvent* event) override { motion(event->position().toPoint()); }
    void mouseMoveEvent(QMouseEvent* event) override { motion(event->position().toPoint()); }
    void mousePressEvent(QMouseEvent* event) override { button("button-press", event); }
    void mouseReleaseEvent(QMouseEvent* event) override { button("button-release", event); }
    void keyPressEvent(QKeyEvent* event) override { key("key-press", event); }
    void keyReleaseEvent(QKeyEvent* event) override { key("key-release", event); }
    void closeEvent(QCloseEvent* event) override {
        if (m_refuseClose) {
            print("close-refused");
            event->ignore();
            return;
        }
        print("closed");
        event->accept();
    }

private:
    static void print(const QByteArray& line) {
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    }
    void motion(QPoint at) {
        if (at != m_last)
            print("motion " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y()));
        m_last = at;
    }
    static void button(const char* kind, QMouseEvent* event) {
        const int number = event->button() == Qt::LeftButton    ? 1
                           : event->button() == Qt::RightButton ? 3
                                                                : 2;
        print(QByteArray(kind) + ' ' + QByteArray::number(number));
    }
    static void key(const char* kind, QKeyEvent* event) {
        if (event->isAutoRepeat())
            return;
        char name[64] = {};
        xkb_keysym_get_name(event->nativeVirtualKey(), name, sizeof name);
        QByteArray line = QByteArray(kind) + ' ' + name;
        const QString text = event->text();
        if (event->type() == QEvent::KeyPress && !text.isEmpty() && text.front().isPrint())
            line += " \"" + text.toUtf8() + '"';
        print(line);
    }

    const bool m_refuseClose;
    bool m_ready = false;
    QPoint m_last{-1, -1};
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Receiver receiver(app.arguments().contains(QStringLiteral("--refuse-close")));
    receiver.show();
    return app.exec();
}
