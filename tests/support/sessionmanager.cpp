// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest X session manager (XSMP, over ICE) for a test of the logout:
// it listens, prints the address a client finds it at (the value for
// SESSION_MANAGER), takes the first client that registers, and plays a
// logout as its standard input says, one line at a time:
//
//   save both|local|global   asks the client to save itself for a shutdown,
//                            with that kind of save, the user's attention
//                            allowed; prints "saved" once the client is done
//                            ("interact" first if it asked for the user)
//   die                      tells the client to end, as the logout's last
//                            step; prints "closed" once its connection has
//
// It prints the restart command the client gives ("restart: " and its
// words, one tab between them) before "saved", and ends after "closed", or
// when its input ends.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
SmsConn client = nullptr;
bool registered = false;
bool closed = false;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

Status registerClient(SmsConn conn, SmPointer, char *previousId)
{
    std::free(previousId);
    char *id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    std::free(id);
    client = conn;
    registered = true;
    say("registered");
    return 1;
}

void interactRequest(SmsConn conn, SmPointer, int)
{
    say("interact");
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) { }

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) { }

void saveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn, SmPointer, Bool success)
{
    say(success ? "saved" : "save failed");
}

void closeConnection(SmsConn conn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    if (conn == client) {
        client = nullptr;
        closed = true;
    }
}

void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(properties[i]->name, SmRestartCommand) == 0) {
            std::string line = "restart:";
            for (int v = 0; v < properties[i]->num_vals; ++v) {
                line += '\t';
                line.append(static_cast<const char *>(properties[i]->vals[v].value),
                            size_t(properties[i]->vals[v].length));
            }
            say(line.c_str());
        }
        SmFreeProperty(properties[i]);
    }
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn conn, SmPointer)
{
    SmsReturnProperties(conn, 0, nullptr);
}

Status newClient(SmsConn, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **)
{
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
            | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
            | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
            | SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// Any local client may connect: the test's own, on its own machine.
Bool anyHost(char *)
{
    return True;
}
} // namespace

// The library's own handler ends the program at a broken connection.
void ignoreIoError(IceConn) { }

int main()
{
    IceSetIOErrorHandler(ignoreIoError);
    char error[256] = {};
    if (!SmsInitialize("quiz-test-sm", "1.0", newClient, nullptr, anyHost, sizeof error, error)) {
        std::fprintf(stderr, "SmsInitialize: %s\n", error);
        return 1;
    }
    int listening = 0;
    IceListenObj *listeners = nullptr;
    if (!IceListenForConnections(&listening, &listeners, sizeof error, error)) {
        std::fprintf(stderr, "IceListenForConnections: %s\n", error);
        return 1;
    }
    for (int i = 0; i < listening; ++i)
        IceSetHostBasedAuthProc(listeners[i], anyHost);
    char *address = IceComposeNetworkIdList(listening, listeners);
    say(address);
    std::free(address);

    std::vector<IceConn> connections;
    std::string input;
    while (!closed) {
        std::vector<pollfd> fds;
        for (int i = 0; i < listening; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn c : connections)
            fds.push_back({IceConnectionNumber(c), POLLIN, 0});
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) <= 0)
            return 2;
        for (int i = 0; i < listening; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            IceAcceptStatus status{};
            IceConn c = IceAcceptConnection(listeners[i], &status);
            if (!c)
                continue;
            while (IceConnectionStatus(c) == IceConnectPending)
                IceProcessMessages(c, nullptr, nullptr);
            if (IceConnectionStatus(c) == IceConnectAccepted)
                connections.push_back(c);
        }
        for (size_t k = 0; k < connections.size(); ++k) {
            if (!(fds[listening + k].revents & (POLLIN | POLLHUP)))
                continue;
            // A client that ends without a word (killed) is gone as well.
            if (IceProcessMessages(connections[k], nullptr, nullptr) == IceProcessMessagesIOError && client
                && SmsGetIceConnection(client) == connections[k]) {
                SmsCleanUp(client);
                client = nullptr;
                closed = true;
            }
        }
        if (fds.back().revents & (POLLIN | POLLHUP)) {
            char bytes[64];
            const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (n <= 0)
                break;
            input.append(bytes, size_t(n));
            for (size_t end; (end = input.find('\n')) != std::string::npos;) {
                const std::string line = input.substr(0, end);
                input.erase(0, end + 1);
                if (!registered || !client)
                    return 4;
                if (line == "die")
                    SmsDie(client);
                else if (line == "save both")
                    SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
                else if (line == "save local")
                    SmsSaveYourself(client, SmSaveLocal, True, SmInteractStyleAny, False);
                else if (line == "save global")
                    SmsSaveYourself(client, SmSaveGlobal, True, SmInteractStyleAny, False);
                else
                    return 5;
            }
        }
    }
    if (closed)
        say("closed");
    // Everything given back, so that a leak check of the tests' own tools
    // has nothing to report.
    if (client)
        SmsCleanUp(client);
    for (IceConn c : connections)
        IceCloseConnection(c);
    IceFreeListenObjs(listening, listeners);
    return 0;
}
