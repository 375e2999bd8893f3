#include "app/RunTally.h"

#include "platform/Json.h"

namespace housie::app {

namespace {

using platform::json::Kind;
using platform::json::Value;

// The text of `key` in the object `value`, or nothing.
std::string TextAt(const Value& value, std::string_view key) {
    const Value* v = value.kind == Kind::Object ? value.Find(key) : nullptr;
    return v != nullptr && v->kind != Kind::Object && v->kind != Kind::Array ? v->text : "";
}

}  // namespace

void RunTally::Write(std::string_view label, std::string_view text) {
    Count(label, text);
    inner_.Write(label, text);
}

void RunTally::Count(std::string_view label, std::string_view text) {
    const bool room = label == "#### GET ROOM DETAILS : ";
    const bool claim = label == "#### REQUESTED CLAIM RESPONSE: ";
    const bool profile =
        label == "#### GET USER DETAILS RESPONSE : " || label == "#### PROFILE Response: ";
    std::lock_guard lock(mutex_);
    if (label == "#### QUESTION RECIEVED :") {
        ++counts_.questions;
    } else if (label == "Autoplay: press " && text.starts_with("Cell")) {
        ++counts_.marks;
    }
    if (!room && !claim && !profile) {
        return;
    }
    auto reply = platform::json::Parse(text);
    if (!reply || reply->kind != Kind::Object) {
        return;
    }
    const std::string error = TextAt(*reply, "error");
    const Value* body = reply->Find("body");
    if (room) {
        counts_.rooms += error == "false" ? 1 : 0;
        return;
    }
    if (claim) {
        counts_.granted += error == "false" ? 1 : 0;
        counts_.refused += error == "true" ? 1 : 0;
    }
    if (body != nullptr && error == "false") {
        if (std::string points = TextAt(*body, "user_points"); !points.empty()) {
            counts_.points = std::move(points);
        }
    }
}

RunCounts RunTally::Counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

std::string SummaryText(const RunCounts& c) {
    return "rooms: " + std::to_string(c.rooms) + "\nquestions: " + std::to_string(c.questions) +
           "\nmarks: " + std::to_string(c.marks) +
           "\nclaims granted: " + std::to_string(c.granted) +
           "\nclaims refused: " + std::to_string(c.refused) +
           "\npoints: " + (c.points.empty() ? "-" : c.points) + "\n";
}

}  // namespace housie::app
