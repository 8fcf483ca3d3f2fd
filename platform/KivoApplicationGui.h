#pragma once
// The application object. Its event dispatch is the one place where a
// platform failure is caught: the error goes to the general error report and
// ends the operation under way, never the program.
#include <QApplication>
#include <QFont>

namespace kivo {

class KivoApplication : public QApplication {
public:
    KivoApplication(int &argc, char **argv);
    ~KivoApplication() override;
    bool notify(QObject *receiver, QEvent *event) override;

    // The font of every window, message box and hint.
    static QFont programFont();
};

} // namespace kivo
