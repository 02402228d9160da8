// SPDX-License-Identifier: GPL-3.0-or-later
// The smallest X session manager (XSMP, over ICE) for a test of the logout:
// it listens, prints the address a client finds it at (the value for
// SESSION_MANAGER), takes the first client that registers, and when a line
// arrives on its standard input asks that client to save itself for a
// shutdown, as a desktop does at logout. It prints "saved" once the client
// says it is done, and ends.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
SmsConn client = nullptr;
bool registered = false;
bool saved = false;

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
    SmsInteract(conn);
}

void interactDone(SmsConn, SmPointer, Bool) { }

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) { }

void saveYourselfPhase2Request(SmsConn conn, SmPointer)
{
    SmsSaveYourselfPhase2(conn);
}

void saveYourselfDone(SmsConn, SmPointer, Bool)
{
    saved = true;
}

void closeConnection(SmsConn conn, SmPointer, int count, char **reasons)
{
    SmFreeReasons(count, reasons);
    SmsCleanUp(conn);
    if (conn == client)
        client = nullptr;
}

void setProperties(SmsConn, SmPointer, int count, SmProp **properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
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

int main()
{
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
    bool asked = false;
    while (!saved) {
        std::vector<pollfd> fds;
        for (int i = 0; i < listening; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn c : connections)
            fds.push_back({IceConnectionNumber(c), POLLIN, 0});
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 30000) <= 0)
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
            if (fds[listening + k].revents & (POLLIN | POLLHUP))
                IceProcessMessages(connections[k], nullptr, nullptr);
        }
        if (fds.back().revents & POLLIN) {
            char line[64];
            if (::read(STDIN_FILENO, line, sizeof line) <= 0)
                return 3;
            if (!registered || asked)
                return 4;
            SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
            asked = true;
        }
    }
    say("saved");
    // Everything given back, so that a leak check of the tests' own tools
    // has nothing to report.
    if (client)
        SmsCleanUp(client);
    for (IceConn c : connections)
        IceCloseConnection(c);
    IceFreeListenObjs(listening, listeners);
    return 0;
}
