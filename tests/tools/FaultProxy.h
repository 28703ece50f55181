// A TCP proxy on 127.0.0.1 between the phones and the development server, for tests in which
// the server goes away while a request is in flight. It holds back the answer to one chosen
// request, so the test knows the request has reached the server (and how much of the answer
// the phone already has) when it kills the server; and it closes a phone's connection as soon
// as the server's end of it goes, as the phone would see it without a proxy.
//
// The proxy runs on a thread of its own, so the test may block while a session runs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

namespace kestrin::testing {

class FaultProxy {
public:
    explicit FaultProxy(quint16 serverPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    // "http://127.0.0.1:PORT": the server's address as the phones know it.
    QString baseUrl() const;
    // Where new connections go from now on: the server back on another port.
    void setServerPort(quint16 port);

    // The `nth` request from now on whose request line contains `marker` gets only the first
    // `passBytes` bytes of its answer; the rest is held back until the connection ends.
    void holdAnswer(const QByteArray& marker, int nth, qint64 passBytes);
    // The server has answered the chosen request with more than the bytes let through.
    bool holding() const;

private:
    class Relay;

    QThread thread_;
    Relay* relay_ = nullptr;
    quint16 port_ = 0;
};

}  // namespace kestrin::testing
