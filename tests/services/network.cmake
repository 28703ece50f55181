# The server client: the session, the protocol's actions and the blueprint download, against a
# scripted HTTP server on 127.0.0.1, and against the real kestrin-devserver. Secrets live in
# memory; the one test of the process-wide client finds no credential service (see
# ClientTestMain.cpp).
kestrin_add_gtest(services_client_tests
  SOURCES
    ClientTestMain.cpp
    ScriptedHttpServer.cpp
    MemorySecureStore.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../devserver/DevServerProcess.cpp
    ClientSessionTest.cpp
    ClientProtocolTest.cpp
    DownloadBlueprintTest.cpp
    RedirectTest.cpp
    ClientDevServerTest.cpp
  LIBS kestrin_services kestrin_test_support
  NO_GTEST_MAIN)
target_include_directories(services_client_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../devserver)
target_compile_definitions(services_client_tests PRIVATE
  KESTRIN_DEVSERVER_PATH="$<TARGET_FILE:kestrin-devserver>")
add_dependencies(services_client_tests kestrin-devserver)

# The client with the platform's credential store, inside a private keyring session.
kestrin_add_gtest(services_client_keyring_tests
  SOURCES
    StorageTestMain.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/../devserver/DevServerProcess.cpp
    SecretsStayInKeychainTest.cpp
  LIBS kestrin_services
  NO_GTEST_MAIN
  KEYRING)
target_include_directories(services_client_keyring_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/../devserver)
target_compile_definitions(services_client_keyring_tests PRIVATE
  KESTRIN_DEVSERVER_PATH="$<TARGET_FILE:kestrin-devserver>")
add_dependencies(services_client_keyring_tests kestrin-devserver)
