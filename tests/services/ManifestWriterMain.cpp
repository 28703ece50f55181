// A writer process for the crash-safety test: saves generation after generation of a large
// drawings manifest into the data folder it is given, reporting each on standard output, until
// it is killed.
//
//   manifest_writer_helper DATA_DIR FIRST_GENERATION
//
// Output lines: "ready", then "saving N" before and "saved N" after each save.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <memory>

#include "ManifestWriterManifests.h"
#include "MemorySecureStore.h"
#include "services/storage/AppDefaults.h"
#include "services/storage/AppPaths.h"
#include "services/storage/DeviceStorage.h"

int main(int argc, char** argv) {
    using namespace kestrin::services;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR FIRST_GENERATION\n", argv[0]);
        return 2;
    }
    DeviceStorage storage(AppPaths::under(QString::fromLocal8Bit(argv[1])),
                          AppDefaults::fromEnvironment(), std::make_shared<MemorySecureStore>());
    const int first = QByteArray(argv[2]).toInt();
    std::printf("ready\n");
    std::fflush(stdout);
    for (int generation = first;; ++generation) {
        const auto manifest = testing::generatedManifest(generation);
        std::printf("saving %d\n", generation);
        std::fflush(stdout);
        if (!storage.saveLocalDrawingsManifest(manifest)) {
            std::printf("failed %d\n", generation);
            return 1;
        }
        std::printf("saved %d\n", generation);
        std::fflush(stdout);
    }
}
