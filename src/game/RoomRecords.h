#pragma once
// The room answer: the open room's questions, answers and language.

#include <string>
#include <vector>

#include "backend/RecordJson.h"

namespace housie::game {

struct QuestionElement {
    std::string question_text;
    std::string question_id;
    HOUSIE_RECORD(question_text, question_id)
};

struct AnswerElement {
    std::string answer_text;
    std::string answer_id;
    HOUSIE_RECORD(answer_text, answer_id)
};

// Read with the room, not used by the game.
struct Rules {
    std::string rule_name;
    std::string master_rule_id;
    std::string rule_points;
    std::string allow_users_claim;
    std::string total_claim_player;
    HOUSIE_RECORD(rule_name, master_rule_id, rule_points, allow_users_claim, total_claim_player)
};

struct GetRoomDetailsResponseData {
    std::string room_no;
    std::string language;  // "hi", "gu" or "en"
    std::string room_id;
    std::vector<QuestionElement> questions;
    std::vector<AnswerElement> answer;  // answer i belongs to question i
    std::vector<Rules> rules;
    HOUSIE_RECORD(room_no, language, room_id, questions, answer, rules)
};

struct GetRoomDetailsResponse {
    std::string error;
    std::string message;
    GetRoomDetailsResponseData body;
    // Beside the envelope: "true" when the game server checks claims against the ticket the
    // client commits with its join (ChannelRecords.h). A server that does not ask sends none.
    std::string commit_ticket;
    HOUSIE_RECORD(error, message, body, commit_ticket)
};

}  // namespace housie::game
