#pragma once
// Payloads of the live channel. Incoming: counter, thrown question and answer, online count.
// Outgoing: the join message and the claim notice.

#include <string>

#include "backend/RecordJson.h"

namespace housie::game {

struct RecievedTimer {
    std::string count;
    HOUSIE_RECORD(count)
};

struct RecievedQuestion {
    std::string q_id;
    std::string q_no;
    HOUSIE_RECORD(q_id, q_no)
};

struct RecievedAnswer {
    std::string a_id;
    std::string a_no;
    HOUSIE_RECORD(a_id, a_no)
};

// What a server may add to a thrown question or answer: the milliseconds until its next step
// (the answer after a question; the next question, or the game over, after an answer). Read
// from the same payload as the record of the throw; a server that sends none gets no
// countdown.
struct NextStepTiming {
    std::string next_in_ms;
    HOUSIE_RECORD(next_in_ms)
};

struct OnlinePlayerCounter {
    std::string user_counter;
    HOUSIE_RECORD(user_counter)
};

struct PlayerElement {
    std::string user_id;
    std::string room_id;
    std::string room_no;
    HOUSIE_RECORD(user_id, room_id, room_no)
};

struct ClaimNotifier {
    std::string room_id;
    HOUSIE_RECORD(room_id)
};

}  // namespace housie::game
