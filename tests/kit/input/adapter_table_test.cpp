// The whole adapter table against the component registry: every name a controller may ask for
// is a creatable class of that controller's adapter family, except the ones still to be built.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "kit/chassis/Component_By_Name.h"
#include "kit/input/Input_Adapter_Table.h"
#include "kit/input/control_test_support.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

using namespace Varnak::Ostrak;

namespace {

// Adapters that later work builds. Delete a line when its class lands; the walk below fails
// both for a missing name that is not listed here and for a listed name that now exists.
const std::set<std::string> kPending = {};

// The walk below checks just these types, so a new input type has to be added here or its adapters
// go untested.
const int kInputTypes[] = {Input_Types::Keyboard_Stepwise, Input_Types::Keyboard_Pressing, Input_Types::Mouse_Legacy,
                           Input_Types::Single_Stick,      Input_Types::Twin_Sticks,       Input_Types::Triggers,
                           Input_Types::AI,                Input_Types::Demo_Camera};

// "Drive_Control_CS" -> "Drive_Control_Input_00_Base_CS"
std::string baseOf(Input_Family family) {
    // Cuts the last three characters, "_CS", and appends the base suffix. A controller name with
    // another ending would give a name the registry lacks, which the test reports through its
    // check on the base.
    std::string controller = Input_Adapter_Table::Controller_Name(family);
    return controller.substr(0, controller.size() - 3) + "_Input_00_Base_CS";
}

}  // namespace

// Walks each family against each input type. A name has to be either registered, creatable and
// derived from the family's base, or pending and not registered; both sides are checked, so the
// pending list can't go stale unnoticed.
TEST(InputAdapterTable, every_adapter_the_table_names_is_registered_in_its_family_or_listed_as_pending) {
    std::set<std::string> stillPending;
    for (Input_Family family : All_Input_Families) {
        const platform::TypeInfo* base = platform::TypeRegistry::Find(baseOf(family));
        // This has to stop the test, since the base is dereferenced for the names that follow.
        ASSERT_NE(base, nullptr) << baseOf(family);
        for (int type : kInputTypes) {
            const char* name = Input_Adapter_Table::Adapter_Name(family, type);
            // A null name means the table has no adapter for this pair, which is allowed.
            if (!name) continue;
            SCOPED_TRACE(std::string(Input_Adapter_Table::Controller_Name(family)) + ", input type " +
                         std::to_string(type) + ": " + name);
            const platform::TypeInfo* info = platform::TypeRegistry::Find(name);
            if (kPending.count(name)) {
                EXPECT_EQ(info, nullptr) << "built now: delete it from the pending list";
                // Remembers which pending names the table asked for, so the check after the loops
                // can find those it no longer uses.
                stillPending.insert(name);
                continue;
            }
            ASSERT_NE(info, nullptr) << "not registered";
            EXPECT_TRUE(info->create) << "not creatable";
            EXPECT_TRUE(info->isA(*base)) << "not a " << base->name;
        }
    }
    // A pending name the table no longer asks for is stale too.
    for (const std::string& name : kPending) EXPECT_TRUE(stillPending.count(name)) << name << " is not in the table";
}

// The error is told once per pair of controller and adapter name. The second object repeats the
// first pair and the count stays 1; another controller asking for the same adapter is a new pair
// and makes it 2.
TEST(InputAdapterTable, a_missing_adapter_is_an_error_naming_it_and_its_controller_told_once) {
    ostrak_test::ControlWorld world;
    platform::GameObject* first = world.Make("Hull_1");
    platform::GameObject* second = world.Make("Hull_2");
    platform::LogCapture log;
    EXPECT_EQ(Add_Component_By_Name(*first, "Not_Built_Adapter_CS", "Some_Controller_CS"), nullptr);
    EXPECT_EQ(Add_Component_By_Name(*second, "Not_Built_Adapter_CS", "Some_Controller_CS"), nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "'Some_Controller_CS' asked for 'Not_Built_Adapter_CS'"));
    EXPECT_EQ(Add_Component_By_Name(*second, "Not_Built_Adapter_CS", "Other_Controller_CS"), nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2);
    // A failed request must leave the object as it was, without a half-made component.
    EXPECT_TRUE(first->components().empty());
}

TEST(ComponentByName, a_search_by_class_name_finds_the_first_live_one_and_tells_an_unknown_name_once) {
    ostrak_test::ControlWorld world;
    platform::GameObject* gone = world.Make("Gone");
    platform::GameObject* hidden = world.Make("Hidden");
    platform::GameObject* kept = world.Make("Kept");
    // The one that should be found is made last, so a search that overlooked the removal or the
    // inactive state would return an earlier object and fail.
    for (platform::GameObject* go : {gone, hidden, kept})
        ASSERT_NE(Add_Component_By_Name(*go, "Input_Type_Settings_CS", "test"), nullptr);
    hidden->SetActive(false);
    // No frame runs between this and the search, so the search has to skip an object that is
    // merely marked for removal.
    platform::Destroy(gone);  // being removed: no longer found
    platform::Component* found = Find_Component_By_Name(world.scene(), "Input_Type_Settings_CS", "test");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(&found->gameObject(), kept);
    // The search below an object includes the object itself: its own component, the last one
    // added, is the result.
    EXPECT_EQ(Find_Component_By_Name_Below(*kept, "Input_Type_Settings_CS", "test"), kept->components().back().get());
    EXPECT_EQ(Find_Component_By_Name_Below(*hidden, "Input_Type_Settings_CS", "test"), nullptr) << "inactive objects are skipped";

    platform::LogCapture log;
    EXPECT_EQ(Find_Component_By_Name(world.scene(), "Not_Built_Panel_CS", "Some_Controller_CS"), nullptr);
    EXPECT_EQ(Find_Component_By_Name(world.scene(), "Not_Built_Panel_CS", "Some_Controller_CS"), nullptr);
    // Two searches for the same missing class by the same controller give one error, the same rule
    // as for adding a component.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsFragment(platform::LogLevel::Error, "'Some_Controller_CS' asked for 'Not_Built_Panel_CS'"));
}
