# tallyfox: type=2418 total=11 code=9 comment=2 mixed=0 blank=0
Feature: Login
  Scenario: ok
    Given a page
    """
    # not a comment
    """
    ```
    # nor this
    ```
  # a comment
