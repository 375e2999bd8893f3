#pragma once
// Every platform service the system's logic uses, handed to controllers at construction.

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/push.h"
#include "platform/random.h"
#include "platform/regex.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "platform/socketio.h"
#include "platform/ui.h"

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
