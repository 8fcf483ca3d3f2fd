#include "program/ModesGui.h"

#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"

#include <QApplication>

namespace kivo {

int runMode(const QList<QByteArray> &args) {
    (void)args;
    return 0;
}

} // namespace kivo
