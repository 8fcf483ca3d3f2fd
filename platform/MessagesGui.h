#pragma once
#include "platform/Messages.h"

namespace kivo {

// Real message boxes, titled with the application's name as the system's
// message boxes are.
class BoxMessages final : public MessageSeam {
  public:
    void information(const QString &text) override;
    bool confirm(const QString &text) override;
    void errorReport(const QString &text) override;
};

} // namespace kivo
