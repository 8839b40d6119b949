/*
 * Hands out the selectable numbers of the scene's tanks from a list of taken flags and moves the
 * player's selection along that list. Identity components request a number when they start and
 * return it before their tank is removed. A new selection is broadcast to them, and each compares
 * it with its own number. Numbers count from 1 and list slots from 0, hence the shifts by one.
 */
#include "kit/battle/ID_Manager_CS.h"

#include <string>

#include "kit/battle/ID_Settings_CS.h"
#include "platform/core/describe.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace Varnak::Ostrak {

namespace {
const platform::Register<ID_Manager_CS> type("ID_Manager_CS", [](auto& t) {
    t.template base<platform::Component>();
    t.field("currentID", &ID_Manager_CS::currentID);
});
}  // namespace

void ID_Manager_CS::Update() { Select_Tank(); }

int ID_Manager_CS::Get_Proper_ID(int tempID) {
    if (tempID == 0) return 0;
    if (tempID < 0) {
        // A negative number would index before the list; such a tank is simply not selectable.
        platform::Log::Warning("'Tank ID' " + std::to_string(tempID) +
                               " is negative. The tank will not be selectable.");
        return 0;
    }
    while (static_cast<int>(selectableTanksList.size()) < tempID) selectableTanksList.push_back(false);
    // The list now reaches this slot. Asking for 3 on an empty list makes three slots and takes
    // the third; 1 and 2 stay free.
    if (!selectableTanksList[static_cast<size_t>(tempID - 1)]) {
        selectableTanksList[static_cast<size_t>(tempID - 1)] = true;
        return tempID;
    }
    platform::Log::Warning("'Tank ID' is duplicated. It will be changed to proper value by 'ID_Manager_CS' script.");
    // The lowest free number goes to the duplicate: a second tank asking for 3 gets 1 if that is
    // free.
    for (size_t i = 0; i < selectableTanksList.size(); ++i) {
        if (!selectableTanksList[i]) {
            selectableTanksList[i] = true;
            return static_cast<int>(i) + 1;
        }
    }
    selectableTanksList.push_back(true);
    return static_cast<int>(selectableTanksList.size());
}

void ID_Manager_CS::Remove_ID(int removedID) {
    // A number this registry never granted frees nothing.
    if (removedID < 1 || removedID > static_cast<int>(selectableTanksList.size())) return;
    selectableTanksList[static_cast<size_t>(removedID - 1)] = false;
    // The slot is freed first, and 1 takes over without a check that a tank holds it.
    if (currentID == removedID) {
        currentID = 1;
        Broadcast_Current_ID();
    }
}

void ID_Manager_CS::Broadcast_Current_ID() {
    for (ID_Settings_CS* id : gameObject().scene().FindObjectsOfType<ID_Settings_CS>()) id->Receive_Current_ID(currentID);
}

void ID_Manager_CS::Select_Tank() {
    using platform::Input;
    using platform::KeyCode;
    if (Input::GetKeyDown(KeyCode::KeypadEnter)) {
        if (!selectableTanksList.empty() && selectableTanksList[0]) {
            currentID = 1;
            Broadcast_Current_ID();
        }
    } else if (Input::GetKeyDown(KeyCode::KeypadPlus)) {
        Step_Selection(1);
    } else if (Input::GetKeyDown(KeyCode::KeypadMinus)) {
        Step_Selection(-1);
    }
}

void ID_Manager_CS::Step_Selection(int direction) {
    const int count = static_cast<int>(selectableTanksList.size());
    // One lap at most, so a list of free slots ends without a broadcast. With 1 and 4 taken out of
    // four, a step up from 1 passes 2 and 3 to reach 4, and the next wraps to 1.
    for (int tries = 0; tries < count; ++tries) {
        currentID += direction;
        if (currentID > count) currentID = 1;
        if (currentID < 1) currentID = count;
        if (selectableTanksList[static_cast<size_t>(currentID - 1)]) {
            Broadcast_Current_ID();
            return;
        }
    }
}

}  // namespace Varnak::Ostrak
