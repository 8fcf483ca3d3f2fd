#pragma once
// Sets or removes an environment variable for a test and puts the old value
// back at the end of the scope.
#include <QByteArray>
#include <QtGlobal>

namespace kivo::test {

class EnvGuard {
  public:
    explicit EnvGuard(const char *name) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {}
    EnvGuard(const char *name, const QByteArray &value) : EnvGuard(name) { qputenv(name_, value); }
    ~EnvGuard() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    EnvGuard(const EnvGuard &) = delete;
    EnvGuard &operator=(const EnvGuard &) = delete;
    void unset() { qunsetenv(name_); }

  private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

} // namespace kivo::test
