# tallyfox: type=1306 total=12 code=8 comment=5 mixed=2 blank=1
terraform {
  required_version = ">= 1.5"
}

/* Block
   comment */
resource "aws_s3_bucket" "site" {
  bucket = "demo-site" # the name
  acl    = "private"   // canned ACL
  tags   = { Note = "not # a comment \"x\"" }
}
