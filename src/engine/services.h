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

namespace housie::platform {

struct Services {
    IScenes& scenes;
    IScheduler& scheduler;
    IAudio& audio;
    IDevice& device;
    IPrefs& prefs;
    IHttpClient& http;
    IPictureDecoder& pictures;
    IRandom& random;
    IRegex& regex;
    ILog& log;
    ISocketFactory& sockets;
    IPushClient& push;
};

}  // namespace housie::platform
