/*
 * Lets one process own a name and receive file paths from later ones. The owner is whoever gets
 * the lock in Acquire; only then does it clear and open the socket. HandOver is the sending end:
 * it connects, writes one message from EncodeHandOver and disconnects. The receiving side gathers
 * the bytes of each connection in a buffer of its own and decodes them at the disconnect, so
 * closing the connection ends the message, and OnReceive runs from the event loop.
 */
#include "platform/plat_SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace plat {

namespace {

// Whether the peer on the other end of a local socket runs as this user.
bool peerIsSameUser(const QLocalSocket& s)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(s.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

} // namespace

std::string EncodeHandOver(const std::string& path)
{
    const auto n = static_cast<std::uint32_t>(path.size());
    std::string out;
    // Shifting gives the same byte order on every machine: a path of 300 bytes starts with 00 00
    // 01 2C.
    out.push_back(static_cast<char>((n >> 24) & 0xFF));
    out.push_back(static_cast<char>((n >> 16) & 0xFF));
    out.push_back(static_cast<char>((n >> 8) & 0xFF));
    out.push_back(static_cast<char>(n & 0xFF));
    return out + path;
}

std::string DecodeHandOver(const std::string& bytes)
{
    if (bytes.size() < 4)
        return {};
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t n = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    // The limit is tested before 4 + n is formed, so the sum cannot wrap; the exact match refuses
    // both cut-off messages and trailing bytes.
    if (n == 0 || n > static_cast<std::uint32_t>(SingleInstanceGuard::MaxPathBytes) || bytes.size() != 4 + n)
        return {};
    std::string path = bytes.substr(4);
    if (path.find('\0') != std::string::npos)
        return {};
    return path;
}

struct SingleInstanceGuard::Impl {
    // Declared first, so destroyed last: the socket is gone before another process can get the
    // lock.
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
};

SingleInstanceGuard::SingleInstanceGuard(std::string name, std::string folder)
    : m_impl(std::make_unique<Impl>()), m_name(std::move(name)), m_folder(std::move(folder))
{
    if (m_folder.empty())
        m_folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_impl->server)
        m_impl->server->close();
}

std::string SingleInstanceGuard::SocketPath() const { return m_folder + "/" + m_name; }

bool SingleInstanceGuard::Acquire()
{
    if (m_first)
        return true;
    ::mkdir(m_folder.c_str(), 0700);
    m_impl->lock = std::make_unique<QLockFile>(QString::fromStdString(SocketPath() + ".lock"));
    // 0 turns off expiry by age, so a long-running instance does not lose its lock to a later one.
    m_impl->lock->setStaleLockTime(0);
    if (!m_impl->lock->tryLock(0)) {
        m_impl->lock.reset();
        return false;
    }
    m_first = true;
    const QString path = QString::fromStdString(SocketPath());
    // Needs the lock: without it this would remove the socket of a running instance.
    QLocalServer::removeServer(path); // left by an instance that died
    m_impl->server = std::make_unique<QLocalServer>();
    m_impl->server->setSocketOptions(QLocalServer::UserAccessOption);
    m_impl->server->setMaxPendingConnections(4);
    QLocalServer* server = m_impl->server.get();
    QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket* s = server->nextPendingConnection()) {
            if (!peerIsSameUser(*s)) {
                s->abort();
                s->deleteLater();
                continue;
            }
            auto buffer = std::make_shared<std::string>();
            QObject::connect(s, &QLocalSocket::readyRead, s, [s, buffer] {
                const QByteArray data = s->readAll();
                buffer->append(data.constData(), static_cast<std::size_t>(data.size()));
                if (buffer->size() > 4 + static_cast<std::size_t>(MaxPathBytes))
                    s->abort(); // too long to be a hand-over
            });
            QObject::connect(s, &QLocalSocket::disconnected, s, [this, s, buffer] {
                // Bytes may still be unread when the peer closes. An oversized message that was
                // aborted fails the decoding too, as it is longer than the largest length allowed.
                const QByteArray rest = s->readAll();
                buffer->append(rest.constData(), static_cast<std::size_t>(rest.size()));
                const std::string path = DecodeHandOver(*buffer);
                s->deleteLater();
                if (!path.empty() && OnReceive)
                    OnReceive(path);
            });
        }
    });
    server->listen(path);
    return true;
}

bool SingleInstanceGuard::HandOver(const std::string& path, int timeoutMs) const
{
    if (path.empty() || path.size() > static_cast<std::size_t>(MaxPathBytes))
        return false;
    QLocalSocket s;
    s.connectToServer(QString::fromStdString(SocketPath()));
    if (!s.waitForConnected(timeoutMs))
        return false;
    const std::string bytes = EncodeHandOver(path);
    s.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // True means the bytes left, not that the receiver took the path. Each of the three waits has
    // the full timeout, so the default can block for about 6 seconds.
    bool ok = s.waitForBytesWritten(timeoutMs);
    s.disconnectFromServer();
    // The socket may already be closed, and waiting for a disconnect would then report failure.
    if (s.state() != QLocalSocket::UnconnectedState)
        ok = s.waitForDisconnected(timeoutMs) && ok;
    return ok;
}

} // namespace plat
