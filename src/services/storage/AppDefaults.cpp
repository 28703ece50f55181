#include "services/storage/AppDefaults.h"

#include <QByteArray>

namespace kestrin::services {

namespace {

QString valueOf(const char* variable, const char* builtIn) {
    const QByteArray fromEnvironment = qgetenv(variable);
    return fromEnvironment.isEmpty() ? QString::fromUtf8(builtIn)
                                     : QString::fromUtf8(fromEnvironment);
}

}  // namespace

AppDefaults AppDefaults::fromEnvironment() {
    return AppDefaults{
        valueOf("KESTRIN_DEFAULT_SERVER_URL", KESTRIN_DEFAULT_SERVER_URL),
        valueOf("KESTRIN_SERVICE_HOST_NAME", KESTRIN_SERVICE_HOST_NAME),
        valueOf("KESTRIN_OFFLINE_USER_EMAIL", KESTRIN_OFFLINE_USER_EMAIL),
    };
}

}  // namespace kestrin::services
