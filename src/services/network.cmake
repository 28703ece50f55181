# Sources of the network side: session, exchanges, blueprint download, KestrinApiClient.
target_sources(kestrin_services PRIVATE
  NetworkSession.cpp
  HttpExchange.cpp
  BlueprintDownload.cpp
  KestrinApiClient.cpp
  DrawingUpload.cpp
  RevisionUpload.cpp)
