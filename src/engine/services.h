#pragma once
// Every platform service the system's logic uses, handed to controllers at construction.

#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/ui.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/push.h"
#include "platform/random.h"
#include "platform/regex.h"
#include "platform/socketio.h"

namespace housie::engine {

struct Services {
    IScenes& scenes;
    IScheduler& scheduler;
    platform::IAudio& audio;
    platform::IDevice& device;
    platform::IPrefs& prefs;
    platform::IHttpClient& http;
    IPictureDecoder& pictures;
    platform::IRandom& random;
    platform::IRegex& regex;
    platform::ILog& log;
    platform::ISocketFactory& sockets;
    platform::IPushClient& push;
};

}  // namespace housie::engine
