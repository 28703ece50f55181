// The name is checked as text before the session and the database are asked; the storage
// then opens the file from the database or, with the path checks of BlueprintFolder, from the
// files folder.
#include "api/BlueprintAccess.h"

#include "api/PhotoFiles.h"
#include "http/FileRoutes.h"
#include "storage/ServerStorage.h"

namespace kestrin::devserver {

ApiOutcome serveBlueprintToSession(ApiContext& context, const QByteArray& encodedPath,
                                   const QByteArray& cookieHeader) {
    const std::optional<QString> name = blueprintFileName(encodedPath);
    if (!name) return blueprintNotFound();
    const std::optional<User> user = sessionUser(context, cookieHeader);
    if (!user || !(context.storage.companyHasBlueprint(user->companyId, *name) ||
                   companyHasPhoto(context.storage, user->companyId, *name))) {
        return blueprintNotFound();
    }
    std::unique_ptr<QIODevice> content = context.storage.openBlueprintFile(*name);
    if (!content) return blueprintNotFound();
    return FileDownload{std::shared_ptr<QIODevice>(std::move(content)), contentTypeForFile(*name)};
}

}  // namespace kestrin::devserver
