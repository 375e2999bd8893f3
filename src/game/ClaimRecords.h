#pragma once
// The claim exchange, the claim list and the winner list (both lists share one record).

#include <string>
#include <vector>

#include "backend/RecordJson.h"

namespace housie::game {

struct ClaimRequest {
    std::string user_id;
    std::string rule_id;
    std::string q_id;
    std::string room_id;
    HOUSIE_RECORD(user_id, rule_id, q_id, room_id)
};

struct ClaimResponseBody {
    std::string master_rule_id;
    std::string user_points;
    HOUSIE_RECORD(master_rule_id, user_points)
};

struct ClaimResponse {
    std::string error;
    std::string msg;
    ClaimResponseBody body;
    HOUSIE_RECORD(error, msg, body)
};

struct usersInBody {
    std::string user_name;
    HOUSIE_RECORD(user_name)
};

struct GetClaimedUserListResponseData {
    std::string rule_name;
    std::string master_rule_id;
    std::string rule_points;
    std::string number_of_questions;
    std::string allow_users_claim;
    std::string total_claim_player;
    std::string rule_type;  // "1": limited by question number, "2": by number of winners
    std::vector<usersInBody> users;
    HOUSIE_RECORD(rule_name, master_rule_id, rule_points, number_of_questions, allow_users_claim,
                  total_claim_player, rule_type, users)
};

struct GetClaimedUserListResponse {
    std::string error;
    std::string msg;
    std::vector<GetClaimedUserListResponseData> body;
    HOUSIE_RECORD(error, msg, body)
};

// Local claim state of one rule; not a wire record.
struct ClaimValidationInfo {
    std::string RuleName;
    bool CanClaim = false;
    std::string ClaimedQuestionID;
};

}  // namespace housie::game
