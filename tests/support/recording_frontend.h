#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/frontend.h"

namespace kolbrix::testing {

// Answers every box at once and remembers what was shown.
class RecordingFrontend : public Frontend {
public:
    void status(StatusPanel panel, std::string_view text) override
    {
        if (onStatus)
            onStatus();
        if (keepStatuses || panel == StatusPanel::Verdict)
            statuses.emplace_back(static_cast<int>(panel), std::string(text));
    }
    void runGauge(const RunGaugeState& state) override { gauge = state; }
    RunGaugeState gauge;  // as last drawn
    // Whether a status line or a box said this, in part.
    bool saidInStatus(std::string_view text) const
    {
        for (const auto& s : statuses)
            if (s.second.find(text) != std::string::npos)
                return true;
        return false;
    }
    bool saidInMessage(std::string_view text) const
    {
        for (const auto& m : messages)
            if (m.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string lastStatus(int panel) const
    {
        for (auto it = statuses.rbegin(); it != statuses.rend(); ++it)
            if (it->first == panel)
                return it->second;
        return {};
    }

    // The open dialog: counts its showings and answers with openAnswer (nothing: Cancel).
    std::optional<std::string> chooseOpenFile(const FileDialog& /*dialog*/) override
    {
        ++openDialogs;
        return openAnswer;
    }
    std::optional<std::string> chooseSaveFile(const FileDialog& /*dialog*/) override
    {
        ++saveDialogs;
        return saveAnswer;
    }

    void openWebAddress(std::string_view address) override { webAddresses.emplace_back(address); }
    // A risk to accept: remembered, answered by onConfirm where set (a real box), else with
    // confirmAnswer.
    bool confirm(std::string_view text) override
    {
        confirmations.emplace_back(text);
        return onConfirm ? onConfirm(text) : confirmAnswer;
    }
    std::function<bool(std::string_view)> onConfirm;
    bool confirmAnswer = true;
    std::vector<std::string> confirmations;
    // A lost calibration value: the question remembered, answered by onCalibration where
    // set (a real form), else with calibrationAnswer.
    std::optional<CalibrationValue> askCalibration(const CalibrationQuestion& question) override
    {
        calibrationQuestions.push_back(question);
        return onCalibration ? onCalibration(question) : calibrationAnswer;
    }
    // Whether it asks at all, as the window does; the command line does not.
    bool asksCalibration() const override { return asksForCalibration; }
    bool asksForCalibration = true;
    std::function<std::optional<CalibrationValue>(const CalibrationQuestion&)> onCalibration;
    std::optional<CalibrationValue> calibrationAnswer;
    std::vector<CalibrationQuestion> calibrationQuestions;

    // A command stopped with the calibration erased: the advice, kept apart (the programs
    // put it where it outlives the run), then shown as Frontend does.
    void calibrationAtRisk(std::string_view advice) override
    {
        calibrationAdvice.emplace_back(advice);
        Frontend::calibrationAtRisk(advice);
    }
    std::vector<std::string> calibrationAdvice;

    bool keepStatuses = true;
    // Called at every status report, on the thread the operation runs on.
    std::function<void()> onStatus;
    std::optional<std::string> openAnswer;
    std::optional<std::string> saveAnswer;
    int openDialogs = 0;
    int saveDialogs = 0;
    std::vector<std::string> messages;
    std::vector<std::string> webAddresses;
    std::vector<std::pair<int, std::string>> statuses;

protected:
    void showMessage(std::string_view text, std::string_view /*caption*/) override { messages.emplace_back(text); }
};

}  // namespace kolbrix::testing
