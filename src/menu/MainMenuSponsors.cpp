// The sponsor slideshow: the sponsor answer, its images downloaded one after another and shown
// one at a time behind a delayed close button, then its music into the game's clip list.

#include "backend/Endpoints.h"
#include "backend/Exchanges.h"
#include "engine/Fetch.h"
#include "menu/MainMenuManager.h"
#include "shell/GameDataManager.h"
#include "shell/SceneNames.h"

namespace housie::menu {

using backend::Outcome;
using shell::GameDataManager;

namespace {

// Slides shown at most: each holds a decoded picture in memory until the menu closes.
constexpr std::size_t kMaxSponsorSlides = 10;

// A delay that is no decimal integer (or is negative) counts as 0 seconds, so the slideshow
// never stalls on bad data.
double DelaySeconds(const sponsor_logo_data& logo) {
    const std::optional<int> seconds = backend::ParseInt(logo.delay);
    return seconds && *seconds > 0 ? *seconds : 0.0;
}

}  // namespace

void MainMenuManager::OnClickEnterHereButton() {
    // Once per visit: a held answer with logos, or none at all after an empty answer, ends it.
    if (!GetSponserDataResponseInstance ||
        !GetSponserDataResponseInstance->body.sponsor_logo.empty()) {
        return;
    }
    SetLoadingText("Loading");
    ShowLoader();
    if (GameDataManager::Instance != nullptr) {
        GameDataManager::Instance->MantraList.clear();
    }
    scope_.Start(GetSponsersDataCo());
}

engine::Task<> MainMenuManager::GetSponsersDataCo() {
    std::string url = backend::VESKA_HOUSIE_API::GET_SPONSER_DATA;
    backend::Reply<GetSponserDataResponse> reply = co_await RunExchange<GetSponserDataResponse>(
        backend::exchanges::GetSponsersData, std::move(url));
    if (reply.outcome == Outcome::NotJson) {
        // Said as an empty answer is; the next press of the entry button asks again.
        SetLoadingText("Server Error");
        HideLoadingScreenIn(1.0);
        co_return;
    }
    GetSponserDataResponseInstance = std::move(reply.record);
    if (reply.outcome == Outcome::Refused) {
        SetLoadingText("Failed");
        HideLoadingScreenIn(1.0);
        co_return;
    }
    if (reply.outcome != Outcome::Granted) {
        co_return;
    }
    GetSponserDataResponseData& body = GetSponserDataResponseInstance->body;
    if (body.sponsor_logo.size() > kMaxSponsorSlides) {
        services_.log.Write("#### Sponsor images beyond the first " +
                                std::to_string(kMaxSponsorSlides) + " are not shown: ",
                            std::to_string(body.sponsor_logo.size()) + " in the answer");
        body.sponsor_logo.resize(kMaxSponsorSlides);
    }
    if (body.sponsor_logo.empty()) {
        // Nothing to show: say so instead of leaving "Loading" up; the next press asks again.
        ShowStatusScreen("No sponsors to show yet, please try again", ErrorColor);
        co_return;
    }
    SponsorsImageList.resize(SponsorsImageList.size() + body.sponsor_logo.size());
    for (std::size_t i = 0; i < body.music.size(); ++i) {
        MantraList.emplace_back();
        if (GameDataManager::Instance != nullptr) {
            GameDataManager::Instance->MantraList.emplace_back();
        }
    }
    // The loader, still labelled "Loading", stays up until the first image is in.
    scope_.Start(DownloadSponsorsImage());
}

engine::Task<> MainMenuManager::DownloadSponsorsImage() {
    const std::string url =
        GetSponserDataResponseInstance->body.sponsor_logo.at(DownloadCounter).image_path;
    platform::HttpRequest request{.method = platform::HttpMethod::Get,
                                  .url = url,
                                  .maxBodyBytes = platform::kMaxMediaBodyBytes};
    const platform::HttpResponse response =
        co_await engine::Fetch(services_.http, std::move(request));
    if (response.networkError || response.httpError) {
        services_.log.Write(response.error);  // the slot stays empty
    } else if (engine::PicturePtr picture = services_.pictures.DecodePicture(url, response.body)) {
        SponsorsImageList.at(DownloadCounter) = std::move(picture);
    } else {
        services_.log.Write("#### Sponsor image is no picture: ", url);
    }

    if (DownloadCounter == 0) {  // the first image, whether or not it arrived
        SponsorImageElement->image->texture = SponsorsImageList.at(CurrentImageIndex);
        SponsorImagePanel->SetActive(true);
        SetLoadingText("Success");
        HideLoadingScreenIn(0.5);
        ShowCloseButtonAfterDelayOf(0);
    }
    ++DownloadCounter;
    if (DownloadCounter < SponsorsImageList.size()) {
        scope_.Start(DownloadSponsorsImage());
    } else {
        if (!MantraList.empty()) {
            scope_.Start(DownloadMp3File());
        }
        services_.log.Write("#### Image Download completed");
    }
}

engine::Task<> MainMenuManager::DownloadMp3File() {
    const std::string url = GetSponserDataResponseInstance->body.music.at(MP3DownloadCounter).music;
    platform::HttpRequest request{.method = platform::HttpMethod::Get,
                                  .url = url,
                                  .maxBodyBytes = platform::kMaxMediaBodyBytes};
    const platform::HttpResponse response =
        co_await engine::Fetch(services_.http, std::move(request));
    // A failed or undecodable file leaves its slot empty; the next one is fetched all the same.
    platform::ClipPtr clip;
    if (response.networkError || response.httpError) {
        services_.log.Write("#### Music download failed: ", url + " (" + response.error + ")");
    } else if (!(clip = services_.audio.DecodeClip(url, response.body))) {
        services_.log.Write("#### Music file could not be decoded: ", url);
    }
    MantraList.at(MP3DownloadCounter) = clip;
    if (GameDataManager::Instance != nullptr &&
        MP3DownloadCounter < GameDataManager::Instance->MantraList.size()) {
        // The same decoded clip: clips are immutable and shared by whoever plays them.
        GameDataManager::Instance->MantraList[MP3DownloadCounter] = clip;
    }
    ++MP3DownloadCounter;
    if (MP3DownloadCounter < MantraList.size()) {
        scope_.Start(DownloadMp3File());
    }
}

void MainMenuManager::OnClickCloseButton() {
    CloseButton->SetActive(false);
    // The delay of the image being closed holds back the next image's close button.
    ShowCloseButtonAfterDelayOf(CurrentImageIndex);
    ++CurrentImageIndex;
    if (CurrentImageIndex >= SponsorsImageList.size()) {
        services_.scenes.LoadScene(shell::kMainGameScene);
        return;
    }
    SponsorImageElement->image->texture = SponsorsImageList[CurrentImageIndex];
}

void MainMenuManager::ShowCloseButtonDelayed() {
    CloseButton->SetActive(true);
}

void MainMenuManager::ShowCloseButtonAfterDelayOf(std::size_t logo) {
    double seconds = 0;
    if (GetSponserDataResponseInstance &&
        logo < GetSponserDataResponseInstance->body.sponsor_logo.size()) {
        seconds = DelaySeconds(GetSponserDataResponseInstance->body.sponsor_logo[logo]);
    }
    scope_.Invoke("ShowCloseButtonDelayed", seconds, [this] { ShowCloseButtonDelayed(); });
}

}  // namespace housie::menu
