#pragma once
// Every platform service the system's logic uses, handed to controllers at construction.

#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Widget.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Push.h"
#include "platform/Random.h"
#include "platform/Regex.h"
#include "platform/SocketIo.h"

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
