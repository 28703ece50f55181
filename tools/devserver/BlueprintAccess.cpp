// The name is checked as text before the session and the database are asked, and the file is
// then served with the path checks of FileRoutes.
#include "BlueprintAccess.h"

#include "FileRoutes.h"
#include "ServerStorage.h"

namespace kestrin::devserver {

HttpAnswer serveBlueprintToSession(ApiContext& context, const QString& filesDir,
                                   const QByteArray& encodedPath, const QByteArray& cookieHeader) {
    const std::optional<QString> name = blueprintFileName(encodedPath);
    if (!name) return blueprintNotFound();
    const std::optional<User> user = sessionUser(context, cookieHeader);
    if (!user || !context.storage.companyHasBlueprint(user->companyId, *name)) {
        return blueprintNotFound();
    }
    return serveBlueprintFile(filesDir, encodedPath);
}

}  // namespace kestrin::devserver
