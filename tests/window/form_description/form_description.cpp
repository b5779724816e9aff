/*
 * Finds a control by a linear search and returns a reference into the description, valid only
 * while that lives.
 */
#include "form_description.h"

#include <stdexcept>

namespace tesm::test {

const DesignedControl& FormDescription::Control(const std::string& name) const {
    for (const DesignedControl& control : controls) {
        if (control.name == name) {
            return control;
        }
    }
    throw std::out_of_range("the description has no control " + name);
}

}  // namespace tesm::test
