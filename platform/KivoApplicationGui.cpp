#include "platform/KivoApplicationGui.h"

#include "platform/Messages.h"
#include "platform/MessagesGui.h"

#include <QFont>

namespace kivo {
namespace {
BoxMessages gBoxes;
}

KivoApplication::KivoApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setMessages(&gBoxes);
    // The windows are laid out for the Windows dialog font; a font of the
    // same metrics keeps their texts inside their controls.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
}

KivoApplication::~KivoApplication() {
    if (&messages() == &gBoxes)
        setMessages(nullptr);
}

} // namespace kivo
