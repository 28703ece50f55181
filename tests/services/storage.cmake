# Device storage tests. The keychain tests run inside a private keyring session; the others run
# where no credential service can be reached, which is also where the crash-safety test lives
# (it needs no secrets, only the settings file and a writer process to kill).
add_executable(manifest_writer_helper
  ManifestWriterMain.cpp
  ManifestWriterManifests.cpp
  MemorySecureStore.cpp)
target_link_libraries(manifest_writer_helper PRIVATE kestrin_services)
kestrin_warnings(manifest_writer_helper)

kestrin_add_gtest(services_storage_tests
  SOURCES
    StorageTestMain.cpp
    StorageTestSupport.cpp
    KeychainSecureStoreTest.cpp
    SettingsStoreTest.cpp
    DeviceStorageTest.cpp
    DeviceStorageMigrationTest.cpp
  LIBS kestrin_services
  NO_GTEST_MAIN
  KEYRING)

kestrin_add_gtest(services_storage_unkeyed_tests
  SOURCES
    StorageTestMain.cpp
    StorageTestSupport.cpp
    StoragePathsTest.cpp
    KeychainUnavailableTest.cpp
    SettingsCrashSafetyTest.cpp
    ManifestWriterManifests.cpp
    MemorySecureStore.cpp
  LIBS kestrin_services
  NO_GTEST_MAIN)
target_compile_definitions(services_storage_unkeyed_tests PRIVATE
  KESTRIN_TEST_WITHOUT_SECURE_SERVICE
  MANIFEST_WRITER_HELPER="$<TARGET_FILE:manifest_writer_helper>")
add_dependencies(services_storage_unkeyed_tests manifest_writer_helper)
