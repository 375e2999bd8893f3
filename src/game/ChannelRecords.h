#pragma once
// Payloads of the live channel. Incoming: counter, thrown question and answer, online count.
// Outgoing: the join message and the claim notice.

#include <string>
#include <vector>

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

// One answer cell of the ticket: the cell (0..19) and the answer it shows.
struct TicketCell {
    std::string cell;
    std::string answer_id;
    HOUSIE_RECORD(cell, answer_id)
};

// The join message to a server that asks for the ticket (the room answer's commit_ticket):
// the documented fields and the ticket's 15 answer cells, which the server checks claims
// against.
struct PlayerElementWithTicket {
    std::string user_id;
    std::string room_id;
    std::string room_no;
    std::vector<TicketCell> ticket;
    HOUSIE_RECORD(user_id, room_id, room_no, ticket)
};

struct ClaimNotifier {
    std::string room_id;
    HOUSIE_RECORD(room_id)
};

}  // namespace housie::game
