// Server links: binding, operations, polling and loss handling.
#include "base/net/net_link.h"

#include <cstdio>
#include <string>

#include "base/game/frame_input.h"
#include "base/game/replay_state.h"
#include "base/game/task_state.h"
#include "base/windows/message_box.h"
#include "core/reset/module_resets.h"
#include "engine/interface/interface_registry.h"
#include "plat/platform.h"
#include "plat/tier0.h"

namespace {

// The library name is set; every handle, pointer, flag, time and callback starts at zero or null,
// and net_link_reset copies this back.
constexpr NET_LINK_STATE kInitialState = {"client_net.dll", 0,       nullptr, nullptr, 0, 0, 0, 0, 0, 0,
                                          nullptr,          nullptr, 0,       0};

// Fits the library's receive callback to the dispatcher shape with do_not_record false; with no
// world callback set the message is dropped. Always returns 0.
int world_receive(uint32_t id, int32_t arg, const uint8_t* payload, uint32_t len, void* /*ctx*/) {
  if (net_link.world_callback) net_link.world_callback(id, arg, payload, len, false);
  return 0;
}

// As world_receive, for the chat link and its callback.
int chat_receive(uint32_t id, int32_t arg, const uint8_t* payload, uint32_t len, void* /*ctx*/) {
  if (net_link.chat_callback) net_link.chat_callback(id, arg, payload, len, false);
  return 0;
}

// Called twice by net_load_client, once for each link.
plat::INetClient* make_link(plat::CreateInterfaceFn factory) {
  return static_cast<plat::INetClient*>(factory(plat::kNetClientInterface, nullptr));
}

// Refuses a missing link or one already connected. On success it marks the link connected and
// clears loss_told, so a later loss gets its own debug line; returns -1 on a refusal or a failed
// connect, else 0.
int connect_link(plat::INetClient* link, uint8_t& connected, uint8_t& loss_told, uint32_t host, int32_t port,
                 uint32_t version, plat::NetReceiveFn receive) {
  if (!link || connected) return -1;
  if (link->connect(host, port, 0, version, receive, 0, 0) == -1) return -1;
  connected = 1;
  loss_told = 0;
  return 0;
}

int send_on(plat::INetClient* link, uint8_t connected, uint32_t id, int32_t arg, const void* payload, uint32_t len) {
  // During a replay nothing is sent and 0 is returned, as for a send that worked.
  if (replaying) return 0;
  if (!link || !connected) return -1;
  return link->send(id, arg, payload, len);
}

// Runs on each poll that sees a loss and always returns 3. A loss the client did not ask for sets
// link_lost_word to 2 in the game main task, or elsewhere disconnects both links and shows the
// message box, each only while that word is still 0. The first loss stamps loss_time; a loss seen
// more than NET_LOSS_EXIT_MS later ends the process.
int handle_loss(const char* message) {
  if (!net_link.own_disconnect) {
    if (task_current_id() == TASK_GAME_MAIN) {
      if (link_lost_word == 0) link_lost_word = 2;
    } else if (link_lost_word == 0) {
      // This disconnects both links, so later polls skip them and net_poll_links clears loss_time.
      net_disconnect_all(0);
      show_message_box(message, 1);
    }
  }
  if (net_link.loss_time == 0) {
    net_link.loss_time = frame_input.frame_time;
  } else if (frame_input.frame_time - net_link.loss_time > NET_LOSS_EXIT_MS) {
    plat::get().process().exit(0);  // no shutdown hooks
  }
  return 3;
}

// The reason part of the debug line; None, and any value outside the enum, give "no reason given".
const char* loss_reason_text(plat::NetLossReason reason) {
  switch (reason) {
    case plat::NetLossReason::PeerClosed: return "the server closed the link";
    case plat::NetLossReason::CutShort: return "the server closed the link inside a frame";
    case plat::NetLossReason::TooLong: return "a length field over the payload cap";
    case plat::NetLossReason::ReadError: return "read error";
    case plat::NetLossReason::WriteError: return "write error";
    case plat::NetLossReason::SendQueueFull: return "the send queue is full (the server stopped reading)";
    case plat::NetLossReason::None: break;
  }
  return "no reason given";
}

// One debug line per loss: the box and the log line say only that the link went, this says why.
void tell_loss(const char* link_name, const plat::NetLossInfo& l) {
  using std::to_string;
  // Example start: "World link lost: read error; 120 bytes received in 3 frames, 0 bytes pending";
  // the optional parts follow.
  std::string line = std::string(link_name) + " link lost: " + loss_reason_text(l.reason) + "; " +
                     to_string(l.receivedBytes) + " bytes received in " + to_string(l.frames) + " frames, " +
                     to_string(l.pendingBytes) + " bytes pending";
  if (l.lengthKnown) line += ", length field " + to_string(l.declaredLength) + ", cap " + to_string(l.maxPayload);
  if (l.osError != 0) line += ", system error " + to_string(l.osError);
  if (l.headLength > 0) {
    line += ", first bytes";
    // Stops at the smaller of headLength and the size of head.
    for (uint8_t i = 0; i < l.headLength && i < sizeof l.head; ++i) {
      char hex[4];
      // A space and two hex digits per byte; hex holds those three and the terminator.
      std::snprintf(hex, sizeof hex, " %02X", l.head[i]);
      line += hex;
    }
  }
  plat::get().debugOut(line);
}

// 0 idle, 1 delivered or not polled, 3 lost.
int poll_link(plat::INetClient* link, uint8_t connected, uint8_t dispatching, uint8_t& loss_told, const char* link_name,
              const char* loss_message) {
  // A missing, unconnected or dispatching link is not polled and reports 1; the dispatching test
  // keeps a nested frame loop from reading a link whose dispatcher is still running.
  if (!link || !connected || dispatching) return 1;
  plat::NetPoll r = link->poll(0);
  if (r == plat::NetPoll::Lost) {
    // Before the loss handling, which disconnects and so forgets why.
    if (!loss_told) tell_loss(link_name, link->lossInfo());
    // Set after the first line, so one connection writes at most one loss line.
    loss_told = 1;
    return handle_loss(loss_message);
  }
  // A poll result of 1 becomes 0 (idle); every other result that is not a loss becomes 1.
  return static_cast<int>(r) == 1 ? 0 : 1;
}

}  // namespace

NET_LINK_STATE net_link = kInitialState;

// Each step needs the one before it: the factory comes from the module, and both link objects from
// the factory.
int net_load_client() {
  const char* name = net_link.library_name;
  net_link.module = module_load(name);
  if (net_link.module == 0) {
    plat::tier0::error("could not load %s", name);
  }
  plat::CreateInterfaceFn factory = module_get_factory(net_link.module);
  if (!factory) {
    plat::tier0::error("could not get %s's interface", name);
  }
  net_link.world = make_link(factory);
  if (!net_link.world) {
    plat::tier0::error("could not get %s's interface %s", name, plat::kNetClientInterface);
  }
  net_link.chat = make_link(factory);
  if (!net_link.chat) {
    plat::tier0::error("could not get %s's interface %s", name, plat::kNetClientInterface);
  }
  return 0;
}

// The objects are released before the module goes, so that their sockets close and nothing
// leaks at exit.
int net_unload_client() {
  if (net_link.world) net_link.world->release();
  if (net_link.chat) net_link.chat->release();
  // The connected flags are cleared too, so send, poll and connect see no link after an unload.
  net_link.world = net_link.chat = nullptr;
  net_link.world_connected = net_link.chat_connected = 0;
  if (net_link.module != 0) plat::get().modules().unload(net_link.module);
  net_link.module = 0;
  return 0;
}

// During a replay nothing connects and 0 is returned. The callback is stored before the connect,
// and stays stored if the connect fails.
int net_connect_world(uint32_t host, int32_t port, NetDispatchFn callback) {
  if (replaying) return 0;
  if (!net_link.world || net_link.world_connected) return -1;
  net_link.world_callback = callback;
  return connect_link(net_link.world, net_link.world_connected, net_link.world_loss_told, host, port, NET_WORLD_VERSION,
                      world_receive);
}

// Unlike the world link, whose version is fixed at NET_WORLD_VERSION, the chat version comes from
// the caller.
int net_connect_chat(uint32_t host, int32_t port, uint32_t version, NetDispatchFn callback) {
  if (replaying) return 0;
  if (!net_link.chat || net_link.chat_connected) return -1;
  net_link.chat_callback = callback;
  return connect_link(net_link.chat, net_link.chat_connected, net_link.chat_loss_told, host, port, version,
                      chat_receive);
}

int net_chat_is_connected() { return net_link.chat_connected; }

int net_send_world(uint32_t id, int32_t arg, const void* payload, uint32_t len) {
  return send_on(net_link.world, net_link.world_connected, id, arg, payload, len);
}

int net_send_chat(uint32_t id, int32_t arg, const void* payload, uint32_t len) {
  return send_on(net_link.chat, net_link.chat_connected, id, arg, payload, len);
}

int net_build_login_block(const char* account, const char* password, uint8_t* out, uint32_t len) {
  // During a replay out is left unwritten and 0 is returned.
  if (replaying) return 0;
  if (!net_link.world || !net_link.world_connected) return -1;
  return net_link.world->buildLoginBlock(account, password, out, len);
}

// A nonzero requested marks the disconnect as asked for, so handle_loss neither sets the word nor
// shows the box for a loss seen after it. Each connected flag is cleared before its disconnect;
// the result is the chat disconnect's, or -1 when chat was not connected, even if world was just
// disconnected.
int net_disconnect_all(int requested) {
  net_link.own_disconnect = requested != 0;
  if (net_link.world && net_link.world_connected) {
    net_link.world_connected = 0;
    net_link.world->disconnect();
  }
  if (net_link.chat && net_link.chat_connected) {
    net_link.chat_connected = 0;
    return net_link.chat->disconnect();
  }
  return -1;
}

// A loss on either link wins over everything else in the same call, so that a healthy chat link
// cannot hide a dead world link (and its 30-second exit); the loss time is cleared only when
// neither link reported a loss.
int net_poll_links() {
  // A replay polls nothing and reports 1.
  if (replaying) return 1;
  const int world = poll_link(net_link.world, net_link.world_connected, net_link.world_dispatching,
                              net_link.world_loss_told, "World", "World server is disconnected");
  const int chat = poll_link(net_link.chat, net_link.chat_connected, net_link.chat_dispatching, net_link.chat_loss_told,
                             "Chat", "Chat server is disconnected");
  // Returns before loss_time is cleared, so the first loss's time keeps counting towards the exit
  // while losses go on.
  if (world == 3 || chat == 3) return 3;
  net_link.loss_time = 0;
  // Example: world idle (0) and chat delivering (1) give 1; both idle give 0.
  return world == 1 || chat == 1 ? 1 : 0;
}

// Neither releases the link objects nor unloads the module.
void net_link_reset() { net_link = kInitialState; }

MODULE_RESET("net links", net_link_reset);
