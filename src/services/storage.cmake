# Sources of the device storage: app paths, settings store, secure store, DeviceStorage.
target_sources(kestrin_services PRIVATE)
