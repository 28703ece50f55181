// The secure store against the real credential service of a private keyring session.
#include <gtest/gtest.h>

#include <QUuid>

#include "StorageTestSupport.h"
#include "services/storage/KeychainSecureStore.h"

namespace kestrin::services {
namespace {

using testing::await;

// Checks that stored secrets come back unchanged, stay apart by item name and by service, and are
// not mixed up between overlapping requests. Each test takes a random service name, so items left
// in the keyring by another test or run cannot answer its reads; stores that must share items are
// given the same name.
QString uniqueService() {
    return QStringLiteral("KestrinDrawingsTest-") + QUuid::createUuid().toString();
}

TEST(KeychainSecureStore, WritesReadsReplacesAndRemovesAnItem) {
    KeychainSecureStore store(uniqueService());
    // Accented letters, a character that needs two UTF-16 units, quotes and a closing newline
    // would each show up a lossy encoding or a trimmed value.
    const QString secret = QStringLiteral("p\u00e4ss w\u00f6rd \U0001F511 \"quoted\"\n");

    EXPECT_EQ(await(store.read("saved_password")), std::nullopt);
    ASSERT_TRUE(await(store.write("saved_password", secret)));
    EXPECT_EQ(await(store.read("saved_password")), std::optional<QString>(secret));

    ASSERT_TRUE(await(store.write("saved_password", "second")));
    EXPECT_EQ(await(store.read("saved_password")), std::optional<QString>("second"));

    EXPECT_TRUE(await(store.remove("saved_password")));
    EXPECT_EQ(await(store.read("saved_password")), std::nullopt);
    // Removing what is not there leaves nothing there: that counts as done.
    EXPECT_TRUE(await(store.remove("saved_password")));
}

TEST(KeychainSecureStore, ItemsAreSeparateByNameAndByService) {
    const QString service = uniqueService();
    KeychainSecureStore store(service);
    // A second object on the same service must see what the first wrote: items belong to the
    // service, not to the object.
    KeychainSecureStore sameService(service);
    KeychainSecureStore otherService(uniqueService());

    ASSERT_TRUE(await(store.write("account_password:https://a|ann@x", "ann")));
    ASSERT_TRUE(await(store.write("account_password:https://a|bob@x", "bob")));
    EXPECT_EQ(await(sameService.read("account_password:https://a|ann@x")),
              std::optional<QString>("ann"));
    EXPECT_EQ(await(sameService.read("account_password:https://a|bob@x")),
              std::optional<QString>("bob"));
    EXPECT_EQ(await(otherService.read("account_password:https://a|ann@x")), std::nullopt);
}

TEST(KeychainSecureStore, ConcurrentJobsEachGetTheirOwnAnswer) {
    KeychainSecureStore store(uniqueService());
    // All five writes are called before the first is awaited, so they can overlap; the reads below
    // do the same.
    std::vector<QCoro::Task<bool>> writes;
    for (int i = 0; i < 5; ++i) {
        writes.push_back(store.write(QString("item%1").arg(i), QString("value%1").arg(i)));
    }
    for (auto& write : writes) EXPECT_TRUE(await(std::move(write)));
    std::vector<QCoro::Task<std::optional<QString>>> reads;
    for (int i = 0; i < 5; ++i) reads.push_back(store.read(QString("item%1").arg(i)));
    for (int i = 0; i < 5; ++i) {
        // Distinct values expose swapped answers: item3 must yield value3.
        EXPECT_EQ(await(std::move(reads[static_cast<std::size_t>(i)])),
                  std::optional<QString>(QString("value%1").arg(i)));
    }
}

}  // namespace
}  // namespace kestrin::services
