# Sources of the device storage: app paths, settings store, secure store, DeviceStorage.
target_sources(kestrin_services PRIVATE
  AppDefaults.cpp
  AppPaths.cpp
  SettingsStore.cpp
  ManifestFile.cpp
  DrawingDatabase.cpp
  KeychainSecureStore.cpp
  DeviceStorage.cpp)
